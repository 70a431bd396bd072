#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;

// The recent-files list of the File menu: at most nine world paths, newest first, under the
// captions "&1 " to "&9 " and a shortened path. Element 0 of the menu exists from the start; the
// others are made when first needed and hidden while unused. The list is read from the settings
// section "MRUFiles" when created and written back when released.
class MostRecentUsedFiles {
public:
    // first: element 0, already in menu; chosen: called with the index of a chosen entry.
    MostRecentUsedFiles(QMenu& menu, QAction& first, std::function<void(int16_t)> chosen);
    ~MostRecentUsedFiles();
    MostRecentUsedFiles(const MostRecentUsedFiles&) = delete;
    MostRecentUsedFiles& operator=(const MostRecentUsedFiles&) = delete;

    // Puts path at the top, moving it there when it is listed already (letter case counts where
    // the platform's file names tell it apart).
    void AddMRUItem(const QString& path);
    // Puts a path that is not listed at the top; the oldest falls out of a full list.
    void AddMenuElement(const QString& path);
    // Moves entry index to the top with path as its text.
    void ReorderMRUList(const QString& path, int32_t index);
    // Removes entry index; an index outside the list changes nothing.
    void RemoveItem(int32_t index);

    // -1 when empty, at most kMaxIndex.
    int32_t TopIndex() const { return topIndex_; }
    // The full path of entry index (its tag), "" outside the list.
    QString Path(int32_t index) const;
    QAction* MenuElement(int32_t index) const;

    // A path longer than limit becomes its head, "..", a separator and its file name.
    static QString ShortenPath(const QString& path, int limit);

    static constexpr int32_t kMaxIndex = 8;
    // Whether two paths in other letter case name two files.
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    static constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
    static constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

private:
    int32_t FindMRUItem(const QString& path) const;
    void LoadMRUList();
    void SaveMRUList() const;
    void SetEntry(int32_t index, const QString& path);
    QAction* Element(int32_t index);

    // Receiver of the menu elements' signals: released with the list, so no element calls back
    // into a list that is gone.
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
    QPointer<QMenu> menu_;
    std::vector<QPointer<QAction>> elements_;
    std::vector<QString> paths_;
    std::function<void(int16_t)> chosen_;
    int32_t topIndex_ = -1;
};
