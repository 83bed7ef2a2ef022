#include "save/unsaved/UnsavedKeeper.h"

#include "save/SaveDocument.h"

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
    due_.setSingleShot(true);
    due_.setInterval(WriteWithinMs);
    connect(&due_, &QTimer::timeout, this, &UnsavedKeeper::flush);
    connect(&document_, &SaveDocument::aboutToLoad, this, &UnsavedKeeper::flush);
    connect(&document_, &SaveDocument::loaded, this, &UnsavedKeeper::startOver);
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
    undoneSources_.clear();
    forward_.clear();
    written_ = 0;
    due_.stop();
    rewriteDue_ = false;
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
        undoneSources_.clear();
        forward_.clear();
        due_.stop();
        rewriteDue_ = false;
        firstChanged_ = NoneChanged;
        return;
    }
    kept_ = true;
    // The steps undone past the anchor are taken now, while the journal still holds them.
    if (followUndone(position)) rewriteDue_ = true;
    // A step is added or merged only at the journal's end, the position after it.
    if (position == document_.journal().count())
        firstChanged_ = std::min(firstChanged_, position - 1);
    if (!due_.isActive()) due_.start();
}

void UnsavedKeeper::flush() {
    due_.stop();
    if (!store_ || document_.isReadOnly() || !document_.isModified()) return;
    const bool whole = rewriteDue_ || !store_->isOpen();
    if (!whole) appendNew(document_.journal().count(), firstChanged_);
    rewriteDue_ = false;
    firstChanged_ = NoneChanged;
    const qint64 needed = BytesPerStep * (undone_.size() + forward_.size()) + StaleSlack;
    if (whole || !store_->isOpen() || store_->size() > 4 * needed) rewrite();
}

bool UnsavedKeeper::followUndone(int position) {
    if (position < anchor_) {
        for (int step = anchor_ - 1; step >= position; --step) {
            undoneSources_.append(storesOf(step));
            undone_.append(reversed(undoneSources_.last()));
        }
        anchor_ = position;
        return true;
    }
    bool shrunk = false;
    while (position > anchor_ && !undone_.isEmpty() &&
           unsaved::sameStep(undoneSources_.last(), storesOf(anchor_))) {
        undone_.removeLast();
        undoneSources_.removeLast();
        ++anchor_;
        shrunk = true;
    }
    return shrunk;
}

void UnsavedKeeper::appendNew(int count, int firstChanged) {
    // Only the steps from `firstChanged` on can differ from those kept (new or merged steps);
    // steps the journal dropped from its end are dropped here with the next step at their place.
    forward_.resize(std::min<qsizetype>(forward_.size(), count - anchor_));
    for (int step = std::max(firstChanged, anchor_); step < count; ++step) {
        const qsizetype at = step - anchor_;
        StepStores stores = storesOf(step);
        if (at < forward_.size() && unsaved::sameStep(forward_[at], stores)) continue;
        forward_.resize(at);
        forward_.append(std::move(stores));
        if (!store_->appendStep(int(undone_.size() + at), forward_.last())) return;
        written_ = int(undone_.size() + at) + 1;
    }
    if (written_ != keptPosition() && store_->appendPosition(keptPosition()))
        written_ = keptPosition();
}

bool UnsavedKeeper::rewrite() {
    forward_.clear();
    for (int step = anchor_; step < document_.journal().count(); ++step)
        forward_.append(storesOf(step));
    const FileStamp& stamp = document_.stamp();
    UnsavedWork work{
        document_.filePath(), stamp.size,    stamp.modified, stamp.hash.value_or(QByteArray()), {},
        undone_ + forward_,   keptPosition()};
    written_ = work.position;
    return store_->rewrite(work);
}

StepStores UnsavedKeeper::storesOf(int step) const {
    const Journal::Step s = document_.journal().step(step);
    StepStores stores{s.description, {}};
    stores.stores.reserve(s.changes.size());
    for (const Journal::Change& c : s.changes)
        stores.stores.append({c.kind, c.entry, document_.label(c.kind, c.entry), c.field->key,
                              c.shownBefore, c.shownAfter});
    return stores;
}

int UnsavedKeeper::keptPosition() const {
    return int(undone_.size()) + document_.position() - anchor_;
}
