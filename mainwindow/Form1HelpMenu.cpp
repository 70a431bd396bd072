// The Help menu's commands: the help pages, the tip of the day and the About window.
#include "app/Captions.h"
#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "app/Preferences.h"
#include "app/ProgramFolder.h"
#include "app/SettingsStore.h"
#include "app/formAbout.h"
#include "app/formHelp.h"
#include "app/formTip.h"
#include "mainwindow/Form1.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

void Form1::ConnectHelpMenu() {
    // Indices 2 and 4 are separators.
    for (const int i : {0, 1, 3, 5})
        OnMenuCommand(MenuItem(Indexed("mnuHelpSubMnu", i)), "mnuHelpSubMnu_Click",
                      [this, i] { mnuHelpSubMnu_Click(static_cast<int16_t>(i)); });
}

void Form1::mnuHelpSubMnu_Click(int16_t index) {
    switch (index) {
    case 0:
    case 1: {
        // The help lies in the program folder, a page per topic, in the interface language: the
        // language names its reference's first page, and the tutorial is the page beside it. The
        // editor's own help window shows it, so no browser is needed; a missing page shows nothing.
        const QString name = gAppHelpFile.isEmpty() ? gStr[14] : gAppHelpFile;
        if (name.isEmpty())
            return;
        const QString reference = QDir(ProgramFolder()).filePath(name);
        const QString path =
            index == 1 ? QFileInfo(reference).dir().filePath(QStringLiteral("tutorial.html")) : reference;
        if (QFileInfo(path).isFile())
            formHelp::ShowHelp(this, reference, path);
        return;
    }
    case 3:
        // The tip window closes itself while tips are off, so the command switches them on.
        SaveSetting(kPrefrencesSection, QStringLiteral("Show Tips at Startup"), QStringLiteral("1"));
        formTip::ShowModal(this);
        return;
    case 5: {
        formAbout about(this);
        about.exec();
        return;
    }
    default:
        return;
    }
}
