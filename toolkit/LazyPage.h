#pragma once

#include <QWidget>

// A notebook page whose controls are made the first time it is shown, or first needed. The
// window then appears without waiting for the controls of pages the user has not opened yet;
// a page opened for the first time is built before it becomes visible, so it never shows
// half-made.
class TLazyPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Makes the controls if they are not made yet.
    void ensureBuilt();
    bool isBuilt() const { return built_; }

    void setVisible(bool visible) override;

protected:
    // Makes the page's controls; called once.
    virtual void build() = 0;
    // Runs right after build(), to bring the new controls up to what happened before.
    virtual void catchUp() {}

private:
    bool built_ = false;
};
