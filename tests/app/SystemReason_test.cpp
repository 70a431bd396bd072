/*
 * Passes errno values to SystemReason and compares the sentences it returns under interface
 * languages 409 (English) and 407 (German). Common errors have a text in both languages; the
 * others come back as strerror words them, whichever language is set.
 */
#include "app/LanguageComponent.h"
#include "app/LocaleResources.h"
#include "app/SystemReason.h"
#include "support/GermanComponent.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// The common reasons are said wholly in the interface language; the rest in the system's words.
using SystemReasonTest = GermanComponentTest;

// Several codes share one sentence: EACCES and EPERM, ENOSPC and EDQUOT, EBUSY and ETXTBSY. A new
// code needs both of its texts here.
TEST_F(SystemReasonTest, CommonReasonsAreSaidInTheInterfaceLanguageOnly) {
    struct Case {
        int error;
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {ENOENT, "there is no such file or folder", "die Datei oder der Ordner ist nicht vorhanden"},
        {EACCES, "access is denied", "der Zugriff wird verweigert"},
        {EPERM, "access is denied", "der Zugriff wird verweigert"},
        {ENOSPC, "the disk is full", "der Datenträger ist voll"},
        {EDQUOT, "the disk is full", "der Datenträger ist voll"},
        {EROFS, "the disk is read-only", "der Datenträger ist schreibgeschützt"},
        {EXDEV, "the file is on another disk", "die Datei liegt auf einem anderen Datenträger"},
        {EBUSY, "the file or folder is in use", "die Datei oder der Ordner wird gerade verwendet"},
        {ETXTBSY, "the file or folder is in use", "die Datei oder der Ordner wird gerade verwendet"},
        {EISDIR, "it is a folder, not a file", "es ist ein Ordner, keine Datei"},
        {EEXIST, "there is a file or folder of that name already",
         "es gibt bereits eine Datei oder einen Ordner dieses Namens"},
    };
    for (const int language : {409, 407}) {
        // The same codes are asked again after the switch, so a sentence kept from the first
        // language would fail.
        SetAppLCID(language);
        for (const Case& c : cases)
            EXPECT_EQ(QString::fromUtf8(language == 407 ? c.german : c.english), SystemReason(c.error))
                << std::strerror(c.error) << " in " << language;
    }
}

TEST_F(SystemReasonTest, OtherReasonsKeepTheSystemsWords) {
    for (const int language : {409, 407}) {
        SetAppLCID(language);
        // strerror answers in the system's local encoding, hence fromLocal8Bit here, while the
        // texts in the table above are UTF-8.
        for (const int error : {EIO, EMFILE, ENAMETOOLONG})
            EXPECT_EQ(QString::fromLocal8Bit(std::strerror(error)), SystemReason(error)) << language;
    }
}

} // namespace
