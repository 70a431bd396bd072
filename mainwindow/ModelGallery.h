#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

class Form1;
class QFrame;
class QLabel;
class QMimeData;
class QTreeWidget;
class QTreeWidgetItem;

// The model gallery on the workspace panel: the folder tree of the program's Models folder
// with its models, a preview of the selected model, the pop-up commands that add and remove
// models and folders, and the preview as the start of a drag that merges a model into the
// world where it is dropped on a viewport. Nothing is cached: the tree is read from the disk
// again after every change.
class ModelGallery : public QWidget {
    Q_OBJECT
public:
    ModelGallery(Form1& form, QWidget* parent);
    ~ModelGallery() override;

    // What a node is, as its image shows it.
    enum class NodeKind { None, Root, Folder, Model };
    static NodeKind KindOf(const QTreeWidgetItem* node);
    // A node's key: the full path of its folder or model file.
    static QString KeyOf(const QTreeWidgetItem* node);
    // A node's image key: "Folder", "FolderOpen" or "Gallery".
    static QString ImageOf(const QTreeWidgetItem* node);

    // The Models folder of the program folder.
    static QString GalleryFolder();
    // A model's preview: its path with ".jpg" in place of its extension.
    static QString PreviewFileOf(const QString& modelFile);
    // A name that stays one entry of the folder it is put in: not empty, not "." or "..", no
    // folder separator and no control character.
    static bool IsSafeEntryName(const QString& name);

    // Sizes the preview box and fills the tree; called by the main window's load.
    void trwModel_InitialSetup();
    void PopulateModelGallery();
    // Names the root in the interface language now in force; its folders and models stay.
    void LanguageChanged();
    void AddGalleryFolders(const QString& folder);
    void AddGalleryModels(const QString& folder);
    void ShowGalleryPreview(const QTreeWidgetItem* node);
    // The node of that key, or null.
    QTreeWidgetItem* NodeOf(const QString& key) const;

    // Event handlers.
    void trwModel_Expand(QTreeWidgetItem* node);
    void trwModel_Collapse(QTreeWidgetItem* node);
    void trwModel_NodeClick(QTreeWidgetItem* node);
    void trwModel_MouseUp(Qt::MouseButton button, const QPoint& globalPos);
    // Shows the pop-up items that suit the selected node; false when no node is selected.
    bool mnuModelGallery_ShowItems();
    void picModelPreview_Paint();
    // Fills the data of a drag starting at the preview; returns the allowed effects (0 none,
    // 2 move). A model's drag carries its path as its one file.
    int16_t picModelPreview_OLEStartDrag(QMimeData& data);
    int16_t picModelPreview_OLEDragOver() const;
    void mnuModelGalleryAdd_Click();
    void mnuModelGalleryAddFolder_Click();
    void mnuModelGalleryDeleteFolder_Click();
    void mnuModelGalleryRemove_Click();

    // The model whose drag started at the preview; "" while no gallery drag is under way.
    QString DraggedModelFile;
    // Set by a drop of a gallery model; the preview's next paint loads the picture again.
    bool ModelPreviewNeedsPaint = false;

    QTreeWidget* trwModel() const { return trwModel_; }
    QFrame* frmModelPreview() const { return frmModelPreview_; }
    QLabel* picModelPreview() const { return picModelPreview_; }
    QLabel* picNoPreview() const { return picNoPreview_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& key, const QString& text, NodeKind kind);
    void SelectNode(const QString& key);
    void ShowPictureOrNoPreview(const QString& file);
    // Starts the platform's drag from the preview; the pending gallery drag ends with it.
    void StartModelDrag();
    // Removes the folder's branch; links are removed, never followed.
    void DeleteFolderAndAllItsContents(const QString& folder);
    void DeleteFilesFromFolder(const QString& folder);
    bool EnsurePreviewSurface();

    Form1& form_;
    QTreeWidget* trwModel_ = nullptr;
    QFrame* frmModelPreview_ = nullptr;
    QLabel* picModelPreview_ = nullptr;
    QLabel* picNoPreview_ = nullptr;
    int64_t previewWindow_;
    bool previewRegistered_ = false;
    bool menuConnected_ = false;
    QPoint dragStart_;
    bool dragArmed_ = false;
};
