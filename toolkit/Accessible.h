#pragma once

// What assistive technology and the keyboard need of the pages: the names of their controls,
// labels that tell both what they show and the value they show, and a Tab order that follows
// the page.

#include <QString>

class QWidget;

namespace accessible {

// The name a caption gives the control it stands for: the caption without the colon and the
// blanks at its end ("Holz :" gives "Holz", "Gew\u00fcrze : " gives "Gew\u00fcrze").
QString nameFromCaption(const QString& caption);

// Names `widget` for assistive technology and, if given, says what it acts on.
void describe(QWidget* widget, const QString& name, const QString& description = {});

// Chains the Tab order of the controls on `page` in reading order of their places: line by
// line from the top, left to right within a line. A control whose top lies above the middle of
// a line's first control stands on that line. A group box takes its place on the page as a
// whole, its controls in their own reading order. Called by a page once it has made its
// controls, inside the window: they then follow the control that holds the page (a notebook's
// tabs), and the window's controls after that follow the page's last.
void orderTabsByPlace(QWidget* page);

// Makes queryAccessibleInterface answer for TValueLabel; called by its constructor.
void installValueLabels();
// The same for the bars that tell their number, TGauge and TScrollBar.
void installBars();

} // namespace accessible
