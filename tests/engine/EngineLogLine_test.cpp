// The engine's newest log line comes whole, however long the paths it names.
#include "engine/EngineLogLine.h"
#include "engine/KestromLibrary.h"
#include "engine/Qor.h"

#include <gtest/gtest.h>

TEST(EngineLogLine, ALineNamingAPathAsLongAsTheSystemAllowsComesWholeWithItsReason) {
    KestromLibrary::SetLibraryPath(QString());
    const QString near = QStringLiteral("/nonexistent/w.wld");
    ASSERT_NE(1, QOR_engine_load_world(near.toLocal8Bit().constData(), "", "", 4));
    const QString nearLine = LastEngineLogLine();
    ASSERT_TRUE(nearLine.contains(near)) << nearLine.toStdString();
    // Sixteen folders of 250 characters: about 4,000 characters, within the system's limit.
    QString far = QStringLiteral("/nonexistent");
    for (int i = 0; i < 16; ++i)
        far += QLatin1Char('/') + QString(250, QLatin1Char(static_cast<char>('a' + i)));
    far += QStringLiteral("/w.wld");
    ASSERT_NE(1, QOR_engine_load_world(far.toLocal8Bit().constData(), "", "", 4));
    EXPECT_EQ(QString(nearLine).replace(near, far), LastEngineLogLine());
}
