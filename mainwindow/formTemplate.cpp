#include "mainwindow/formTemplate.h"

#include "app/Captions.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/ProgramFolder.h"
#include "mainwindow/Form1.h"
#include "mainwindow/WorldDocument.h"
#include "scene/Document.h"
#include "viewport/ViewportCommands.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("formTemplate");
// The entry that keeps the empty world, and the names the shipped templates are listed by.
constexpr int32_t kStrNewEntry = 700;
struct ShippedName {
    const char* file; // the file's name without its extension
    int32_t id;
};
constexpr ShippedName kShippedNames[] = {{"Empty Room", 701}, {"Ground Plane", 702}};

// The text an entry shows: a shipped template in the interface language, any other by its name.
QString ListText(const QString& name) {
    for (const ShippedName& shipped : kShippedNames)
        if (name == QLatin1String(shipped.file))
            return GetLocaleString(shipped.id);
    return name;
}

// The file an entry stands for; none for the entry that keeps the empty world.
QString FileOf(const QListWidgetItem* item) {
    return item ? item->data(Qt::UserRole).toString() : QString();
}

} // namespace

formTemplate::formTemplate(Form1& owner) : QDialog(&owner), owner_(owner) {
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Choose a template to start with."));

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* inside = new QVBoxLayout(frame);
    list1_ = new QListWidget(frame);
    list1_->setObjectName(QStringLiteral("List1"));
    inside->addWidget(list1_);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cmdOk_ = new QPushButton(QStringLiteral("&Ok"), frame);
    cmdOk_->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), frame);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    // Enter belongs to the key-press handler alone, so no button may take it as the default.
    for (QPushButton* b : {cmdOk_, cmdCancel_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    inside->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);

    connect(cmdOk_, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(list1_, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    Form_Load();
}

void formTemplate::ShowModal(Form1& owner) {
    formTemplate dialog(owner);
    dialog.exec();
}

QString formTemplate::TemplatesFolder() {
    return QDir(ProgramFolder()).filePath(QStringLiteral("Templates"));
}

void formTemplate::Form_Load() {
    ReportFailuresOf(kForm, "Form_Load", [&] {
        SetCaptions_formTemplate(this);
        FillTemplateList(TemplatesFolder());
    });
}

void formTemplate::FillTemplateList(const QString& folder) {
    list1_->clear();
    list1_->addItem(GetLocaleString(kStrNewEntry));
    // Only the folder's own visible files, by name as the user reads them. Each entry keeps its
    // file's name as stored, so a name in any case opens.
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0 && name.mid(dot + 1).toLower() == QStringLiteral("wld") && name.size() >= 4) {
            auto* item = new QListWidgetItem(ListText(name.left(name.size() - 4)), list1_);
            item->setData(Qt::UserRole, name);
        }
    }
    list1_->setCurrentRow(0);
}

void formTemplate::cmdOk_Click() {
    ReportFailuresOf(kForm, "cmdOk_Click", [&] {
        const QString file = FileOf(list1_->currentItem());
        // A failed load is reported by LoadWorld itself and leaves the empty world. A world made
        // from a template has no file of its own yet, as a new one: Save asks where it goes, and
        // the template in the program folder is never written.
        if (!file.isEmpty() && LoadWorld(owner_, QDir(TemplatesFolder()).filePath(file))) {
            Doc().CurrentWorldFile = kUntitledWorld;
            owner_.setWindowTitle(gAppTitle + QStringLiteral(" - ") + Doc().CurrentWorldFile);
            ZoomExtentAll();
        }
        // "New" keeps the empty world in the views as Reset Views left them: it has nothing to
        // frame, and framing nothing brings the views down to the world's size, a few units
        // across in the flat views.
        accept();
    });
}

void formTemplate::List1_DblClick() {
    cmdOk_Click();
}

void formTemplate::cmdCancel_Click() {
    reject();
}

void formTemplate::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        cmdOk_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
