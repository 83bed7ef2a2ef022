#include "toolkit/LazyPage.h"

void TLazyPage::ensureBuilt() {
    if (built_) return;
    built_ = true;
    build();
    catchUp();
}

void TLazyPage::setVisible(bool visible) {
    // Every way of showing a page passes through here, and controls made while the page is
    // still hidden appear together with it.
    if (visible) ensureBuilt();
    QWidget::setVisible(visible);
}
