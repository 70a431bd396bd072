/*
 * Keeps a chain in which each node owns the next, with plain pointers to the tail and the cursor.
 * prev_ trails one node behind curr_, because a node in a singly linked list is removed through
 * its predecessor; a null prev_ means that the cursor is at head_.
 */
#include "app/LinkedList.h"

#include "app/MsgBox.h"

LinkedList::~LinkedList() {
    // Unlink iteratively: letting the chain of owners destroy itself would recurse once per node.
    std::unique_ptr<Node> node = std::move(head_);
    while (node)
        node = std::move(node->next);
}

void LinkedList::ShowCurrentItemInvalid() const {
    MsgBox(QStringLiteral("Current Item Invalid"), vbOKOnly | vbCritical, QStringLiteral("LinkedList"));
}

void LinkedList::Append(int32_t value) {
    auto node = std::make_unique<Node>(Node{value, nullptr});
    Node* added = node.get();
    if (!head_) {
        head_ = std::move(node);
        prev_ = nullptr;
    } else {
        tail_->next = std::move(node);
        prev_ = tail_;
    }
    tail_ = added;
    curr_ = added;
    ++count_;
}

void LinkedList::DeleteCurr() {
    if (!curr_) {
        ShowCurrentItemInvalid();
        return;
    }
    // With 1, 2, 3 and the cursor on 2, the owner is 1's next: it takes over 3, the cursor moves
    // to 3 and prev_ stays on 1.
    std::unique_ptr<Node>& owner = prev_ ? prev_->next : head_;
    std::unique_ptr<Node> removed = std::move(owner);
    owner = std::move(removed->next);
    curr_ = owner.get();
    if (tail_ == removed.get())
        tail_ = prev_;
    --count_;
}

void LinkedList::FindAndDelete(int32_t value) {
    SetCurrToFirst();
    // Without a match the cursor ends past the tail.
    for (int32_t i = 0; i < count_ && curr_; ++i) {
        if (curr_->value == value) {
            DeleteCurr();
            return;
        }
        SetCurrToNext();
    }
}

int32_t LinkedList::CurrItemData() const {
    if (!curr_) {
        ShowCurrentItemInvalid();
        return 0;
    }
    return curr_->value;
}

void LinkedList::SetCurrToNext() {
    if (!curr_)
        return;
    prev_ = curr_;
    curr_ = curr_->next.get();
}

void LinkedList::SetCurrToFirst() {
    prev_ = nullptr;
    curr_ = head_.get();
}
