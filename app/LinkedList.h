#pragma once

#include <cstdint>
#include <memory>

// A singly linked list of 32-bit values with a cursor, used to build and thin out sets of
// points and polygons. Appending always adds at the tail and leaves the cursor there.
class LinkedList {
public:
    LinkedList() = default;
    ~LinkedList();
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;

    int32_t Count() const { return count_; }

    void Append(int32_t value);
    // Unlinks the node under the cursor; the cursor moves to the node after it.
    void DeleteCurr();
    // Deletes the first node holding value, counted from the head.
    void FindAndDelete(int32_t value);
    int32_t CurrItemData() const;
    void SetCurrToNext();
    void SetCurrToFirst();
    bool IsCurrItemValid() const { return curr_ != nullptr; }

private:
    struct Node {
        int32_t value;
        std::unique_ptr<Node> next;
    };

    void ShowCurrentItemInvalid() const;

    std::unique_ptr<Node> head_;
    Node* tail_ = nullptr;
    Node* curr_ = nullptr;
    Node* prev_ = nullptr;
    int32_t count_ = 0;
};
