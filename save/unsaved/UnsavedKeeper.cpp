#include "save/unsaved/UnsavedKeeper.h"

#include "save/SaveDocument.h"
#include "save/history/Replay.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// A file with so many more bytes than its steps need is written anew, compact.
constexpr qint64 BytesPerStep = 48;
constexpr qint64 StaleSlack = 256 * 1024;
constexpr int WriteWithinMs = 500;
constexpr int NoneChanged = std::numeric_limits<int>::max();

StepStores reversed(StepStores s) {
    std::reverse(s.stores.begin(), s.stores.end());
    for (StepStores::Store& store : s.stores)
        std::swap(store.before, store.after);
    return s;
}

} // namespace

UnsavedKeeper::UnsavedKeeper(SaveDocument& document, QObject* parent)
    : QObject(parent), document_(document), firstChanged_(NoneChanged) {
    writeTimer_.setSingleShot(true);
    writeTimer_.setInterval(WriteWithinMs);
    connect(&writeTimer_, &QTimer::timeout, this, &UnsavedKeeper::flush);
    connect(&document_, &SaveDocument::aboutToLoad, this, &UnsavedKeeper::flush);
    connect(&document_, &SaveDocument::loaded, this, &UnsavedKeeper::startOver);
    connect(&document_, &SaveDocument::reloaded, this, [this] {
        // What was kept before the reload is this document's: it goes if nothing is unsaved.
        kept_ = true;
        follow();
    });
    connect(&document_, &SaveDocument::historyChanged, this, &UnsavedKeeper::follow);
    connect(&document_, &SaveDocument::modifiedChanged, this, &UnsavedKeeper::follow);
    startOver();
}

UnsavedKeeper::~UnsavedKeeper() {
    flush();
}

void UnsavedKeeper::startOver() {
    // The save before keeps its file: closed, not removed.
    store_.reset();
    if (document_.isLoaded()) store_.emplace(document_.filePath());
    anchor_ = document_.position();
    undone_.clear();
    undoneSerials_.clear();
    forwardSerials_.clear();
    written_ = 0;
    writeDue_ = rewriteDue_ = false;
    firstChanged_ = NoneChanged;
    kept_ = false;
}

void UnsavedKeeper::follow() {
    if (!store_ || document_.isReadOnly()) return;
    const int position = document_.position();
    if (!document_.isModified()) {
        // At once: a save is not followed by a file that offers its steps again. The file of
        // an earlier run is left to the player's answer until this one's work replaces it.
        if (std::exchange(kept_, false)) store_->remove();
        anchor_ = position;
        undone_.clear();
        undoneSerials_.clear();
        forwardSerials_.clear();
        writeDue_ = rewriteDue_ = false;
        firstChanged_ = NoneChanged;
        return;
    }
    kept_ = true;
    // The steps undone past the anchor are taken now, while the journal still holds them.
    if (followUndone(position)) rewriteDue_ = true;
    // A step is added or merged only at the journal's end, the position after it.
    if (position == document_.journal().count())
        firstChanged_ = std::min(firstChanged_, position - 1);
    writeDue_ = true;
    // Not started anew by the steps that follow: each is written within the interval.
    if (!writeTimer_.isActive()) writeTimer_.start();
}

void UnsavedKeeper::flush() {
    if (!std::exchange(writeDue_, false) || !store_ || document_.isReadOnly() ||
        !document_.isModified())
        return;
    const bool whole = rewriteDue_ || !store_->isOpen();
    if (!whole) appendNew(document_.journal().count(), firstChanged_);
    rewriteDue_ = false;
    firstChanged_ = NoneChanged;
    const qint64 steps = undone_.size() + qsizetype(forwardSerials_.size());
    const qint64 needed = BytesPerStep * steps + StaleSlack;
    if (whole || !store_->isOpen() || store_->size() > 4 * needed) rewrite();
}

bool UnsavedKeeper::followUndone(int position) {
    const Journal& journal = document_.journal();
    if (position < anchor_) {
        for (int step = anchor_ - 1; step >= position; --step) {
            undone_.append(reversed(history::stepStores(document_, step)));
            undoneSerials_.push_back(journal.serial(step));
        }
        anchor_ = position;
        return true;
    }
    bool shrunk = false;
    while (position > anchor_ && !undone_.isEmpty() &&
           undoneSerials_.back() == journal.serial(anchor_)) {
        undone_.removeLast();
        undoneSerials_.pop_back();
        ++anchor_;
        shrunk = true;
    }
    return shrunk;
}

void UnsavedKeeper::appendNew(int count, int firstChanged) {
    // Only the steps from `firstChanged` on can differ from those kept (new or merged steps);
    // steps the journal dropped from its end are dropped here with the next step at their place.
    const Journal& journal = document_.journal();
    forwardSerials_.resize(std::min<size_t>(forwardSerials_.size(), size_t(count - anchor_)));
    for (int step = std::max(firstChanged, anchor_); step < count; ++step) {
        const size_t at = size_t(step - anchor_);
        if (at < forwardSerials_.size() && forwardSerials_[at] == journal.serial(step)) continue;
        forwardSerials_.resize(at);
        forwardSerials_.push_back(journal.serial(step));
        if (!store_->appendStep(int(undone_.size() + qsizetype(at)),
                                history::stepStores(document_, step)))
            return;
        written_ = int(undone_.size() + qsizetype(at)) + 1;
    }
    if (written_ != keptPosition() && store_->appendPosition(keptPosition()))
        written_ = keptPosition();
}

bool UnsavedKeeper::rewrite() {
    const Journal& journal = document_.journal();
    QList<StepStores> steps = undone_;
    forwardSerials_.clear();
    for (int step = anchor_; step < journal.count(); ++step) {
        steps.append(history::stepStores(document_, step));
        forwardSerials_.push_back(journal.serial(step));
    }
    const FileStamp& stamp = document_.stamp();
    UnsavedWork work{
        document_.filePath(), stamp.size,    stamp.modified, stamp.hash.value_or(QByteArray()), {},
        std::move(steps),     keptPosition()};
    written_ = work.position;
    return store_->rewrite(work);
}

int UnsavedKeeper::keptPosition() const {
    return int(undone_.size()) + document_.position() - anchor_;
}
