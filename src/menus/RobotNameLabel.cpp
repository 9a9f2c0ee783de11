/*
 * Compares the selection's current index with the last one handled and copies the name only when
 * they differ.
 */
#include "menus/RobotNameLabel.h"

#include "menus/Velk_PlayerSelection.h"

void RobotNameLabel::Start() { selection_ = GetComponent<Velk_PlayerSelection>(); }

void RobotNameLabel::LateUpdate() {
    if (!label || !selection_ || selection_->current == shown_) return;
    // Stored before the range check, so an index outside Players leaves the old text and is not
    // tried again.
    shown_ = selection_->current;
    if (shown_ >= 0 && size_t(shown_) < selection_->Players.size()) label->text = selection_->Players[size_t(shown_)].Name;
}
