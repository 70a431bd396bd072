/*
 * Keeps paths and menu actions in two arrays with the same index, where 0 is the newest and
 * topIndex_ the last one in use. Changes move the paths from slot to slot while the actions stay
 * in place and get new captions. The settings are read on construction and written on destruction,
 * so changes made in between are stored only at the end.
 */
#include "mainwindow/MostRecentUsedFiles.h"

#include "app/FileFunctions.h"
#include "app/SettingsStore.h"

#include <QAction>
#include <QMenu>

namespace {

const QString kSection = QStringLiteral("MRUFiles");
constexpr int kCaptionLimit = 60;

// Index 0 gives "&1 " and the path; the ampersand makes the digit the entry's shortcut key in the
// menu.
QString Caption(int32_t index, const QString& path) {
    return QLatin1Char('&') + QString::number(index + 1) + QLatin1Char(' ') +
           MostRecentUsedFiles::ShortenPath(path, kCaptionLimit);
}

} // namespace

MostRecentUsedFiles::MostRecentUsedFiles(QMenu& menu, QAction& first, std::function<void(int16_t)> chosen)
    : menu_(&menu), chosen_(std::move(chosen)) {
    // Element() builds each new action after the last one, so the first must be in place before
    // the list is loaded.
    elements_.emplace_back(&first);
    QObject::connect(&first, &QAction::triggered, context_.get(), [this] {
        if (chosen_)
            chosen_(0);
    });
    // All nine slots exist from here on, so entries can be written by index without growing the
    // array.
    paths_.assign(static_cast<size_t>(kMaxIndex) + 1, QString());
    LoadMRUList();
}

MostRecentUsedFiles::~MostRecentUsedFiles() {
    SaveMRUList();
}

QString MostRecentUsedFiles::ShortenPath(const QString& path, int limit) {
    if (path.size() <= limit)
        return path;
    const QString name = GetFileName(path);
    // The separator the path itself uses before its file name.
    const qsizetype sep = path.size() - name.size() - 1;
    const QChar separator = sep >= 0 ? path.at(sep) : QLatin1Char('/');
    // The 3 stands for the two dots and the separator. With limit 20,
    // "/home/user/worlds/big/castle.wld" keeps 20 - 10 - 3 = 7 characters of its head and becomes
    // "/home/u../castle.wld". A name too long for the limit is kept whole, so the result can
    // exceed it.
    const qsizetype head = std::max<qsizetype>(0, limit - name.size() - 3);
    return path.left(head) + QStringLiteral("..") + separator + name;
}

int32_t MostRecentUsedFiles::FindMRUItem(const QString& path) const {
    for (int32_t i = 0; i <= topIndex_; ++i)
        if (paths_[static_cast<size_t>(i)].compare(path, kFileNameCase) == 0)
            return i;
    return -1;
}

void MostRecentUsedFiles::AddMRUItem(const QString& path) {
    const int32_t i = FindMRUItem(path);
    if (i == -1)
        AddMenuElement(path);
    else
        ReorderMRUList(path, i);
}

void MostRecentUsedFiles::AddMenuElement(const QString& path) {
    // In a full list topIndex_ stays at 8, and the shift below overwrites the oldest path.
    if (topIndex_ < kMaxIndex) {
        ++topIndex_;
        Element(topIndex_)->setVisible(true);
    }
    for (int32_t i = topIndex_; i >= 1; --i)
        SetEntry(i, paths_[static_cast<size_t>(i - 1)]);
    SetEntry(0, path);
}

void MostRecentUsedFiles::ReorderMRUList(const QString& path, int32_t index) {
    if (index < 0 || index > topIndex_)
        return;
    // Runs downwards so that each path is copied before its slot is overwritten: A, B, C with
    // index 2 becomes C, A, B.
    for (int32_t i = index; i >= 1; --i)
        SetEntry(i, paths_[static_cast<size_t>(i - 1)]);
    SetEntry(0, path);
}

void MostRecentUsedFiles::RemoveItem(int32_t index) {
    if (index < 0 || index > topIndex_)
        return;
    // The later entries move up one place and get new numbers; the last slot, now a duplicate, is
    // emptied and hidden.
    for (int32_t i = index + 1; i <= topIndex_; ++i)
        SetEntry(i - 1, paths_[static_cast<size_t>(i)]);
    paths_[static_cast<size_t>(topIndex_)].clear();
    if (QAction* last = Element(topIndex_)) {
        last->setVisible(false);
        last->setText(QString());
        last->setData(QString());
    }
    --topIndex_;
}

QString MostRecentUsedFiles::Path(int32_t index) const {
    return index >= 0 && index <= topIndex_ ? paths_[static_cast<size_t>(index)] : QString();
}

QAction* MostRecentUsedFiles::MenuElement(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < elements_.size()
               ? elements_[static_cast<size_t>(index)].data()
               : nullptr;
}

void MostRecentUsedFiles::SetEntry(int32_t index, const QString& path) {
    paths_[static_cast<size_t>(index)] = path;
    if (QAction* element = Element(index)) {
        element->setText(Caption(index, path));
        element->setData(path);
    }
}

QAction* MostRecentUsedFiles::Element(int32_t index) {
    // Makes the missing actions one by one up to index, and gives null if the menu or the previous
    // action is gone.
    while (static_cast<int32_t>(elements_.size()) <= index) {
        QAction* previous = elements_.back();
        if (!menu_ || !previous)
            return nullptr;
        // The new element goes right below the previous one, before the closing separator.
        const QList<QAction*> actions = menu_->actions();
        const qsizetype at = actions.indexOf(previous);
        // When previous is the last action, null makes insertAction append the new one.
        QAction* before = at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr;
        // Captured by value below; it stays right because an action never changes its position in
        // the list.
        const auto i = static_cast<int16_t>(elements_.size());
        auto* element = new QAction(menu_);
        element->setObjectName(QStringLiteral("mnuMru_") + QString::number(i));
        element->setVisible(false);
        menu_->insertAction(before, element);
        QObject::connect(element, &QAction::triggered, context_.get(), [this, i] {
            if (chosen_)
                chosen_(i);
        });
        elements_.emplace_back(element);
    }
    return elements_[static_cast<size_t>(index)].data();
}

void MostRecentUsedFiles::LoadMRUList() {
    // Keys run oldest first, so each path read goes on top of the ones before it.
    for (int k = 0;; ++k) {
        const QString value = GetSetting(kSection, QString::number(k), QString()).trimmed();
        // The first empty value ends the list, so SaveMRUList has to write one after the last
        // path.
        if (value.isEmpty())
            break;
        AddMRUItem(value);
    }
}

void MostRecentUsedFiles::SaveMRUList() const {
    for (int32_t k = 0; k <= topIndex_; ++k)
        SaveSetting(kSection, QString::number(k), paths_[static_cast<size_t>(topIndex_ - k)]);
    // Marks the end, so that keys left over from a longer list are not read.
    SaveSetting(kSection, QString::number(topIndex_ + 1), QString());
}
