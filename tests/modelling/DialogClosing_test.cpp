#include "modelling/formBend.h"
#include "modelling/formDisplace.h"
#include "modelling/formDuplicate.h"
#include "scene/Document.h"
#include "tests/modelling/ModellingDialogFixture.h"
#include "textures/formAnimation.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// Every modelling and texture dialog closed while the cursor is still in one of its text fields:
// the box loses the focus as the window goes, and its leaving must not act on a world that the
// dialog has already committed or restored. Whatever the close leaves is one undo step away from
// the world before the dialog opened, and one redo step away from the world it made.
class DialogClosing : public ModellingTest {
protected:
    void TearDown() override {
        dialog.reset();
        formAnimation::SetModalRunner(nullptr);
        ModellingTest::TearDown();
    }

    // The world as it is drawn: every group under the root group with its polygons' points.
    static std::string Shown() {
        std::string text;
        for (int32_t g = QOR_group_get_first_group(); g; g = QOR_group_get_next(g)) {
            bool shown = true;
            int32_t top = g;
            for (; top != 0 && top != Doc().RootGroup; top = QOR_group_get_father_group(top))
                shown = shown && QOR_group_is_disable(top) == 0;
            if (!shown || top != Doc().RootGroup)
                continue;
            text += "\ngroup " + Name(g) + " in " + Name(QOR_group_get_father_group(g));
            for (int32_t p = QOR_group_get_first_polygon(g); p; p = QOR_group_get_next_polygon(g, p)) {
                if (QOR_polygon_get_group(p) != g)
                    continue;
                text += "\n  polygon";
                for (int32_t q = QOR_polygon_get_first_point(p); q; q = QOR_point_get_next_point(q)) {
                    double v[3] = {};
                    QOR_point_get_xyz(q, v);
                    for (const double x : v)
                        text += ' ' + QString::number(x, 'g', 17).toStdString();
                }
            }
        }
        for (int32_t a = QOR_animation_get_first_animation(); a; a = QOR_animation_get_next(a)) {
            text += "\nanimation " + Name(a);
            for (int32_t p = 0; p < QOR_animation_get_number_of_frames(a); ++p)
                text += ' ' + std::to_string(QOR_animation_get_frame_time(a, p));
        }
        return text;
    }

    // Puts the cursor into the dialog's field, as a click into it would.
    void Focus(const QString& field) const {
        QWidget* box = dialog->findChild<QWidget*>(field);
        ASSERT_NE(nullptr, box) << field.toStdString();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        // A dialog counts as active as soon as its owner is: wait for the dialog itself.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog.get(); }, 20000));
        box->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()));
    }
    QLineEdit* LineEdit(const QString& field) const {
        QWidget* box = dialog->findChild<QWidget*>(field);
        if (auto* edit = qobject_cast<QLineEdit*>(box))
            return edit;
        return box->findChild<QLineEdit*>();
    }
    // Text typed into a field and taken with Enter.
    void Enter(const QString& field, const QString& text) const {
        QLineEdit* edit = LineEdit(field);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void Click(const char* button) const {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }

    std::unique_ptr<QDialog> dialog;
};

enum class Closing { CloseBox, Ok };
// What the close leaves: a change on the undo stack, the world as before, or a change the undo
// stack does not record (a new animation).
enum class Outcome { Committed, Unchanged, Unrecorded };

struct Case {
    const char* dialog;
    const char* field;
    const char* typed; // typed into the field after the dialog's change, without Enter
    Closing closing;
    Outcome outcome;
    const char* shows; // found in the world after the close
};

TEST_F(DialogClosing, NoHandlerRunsAfterTheDialogHasClosedAndUndoAndRedoRoundTrip) {
    const QString white = WriteBitmap(2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, "white");
    const std::map<std::string, std::function<void()>> open = {
        {"displace",
         [&] {
             dialog = std::make_unique<formDisplace>(form.get());
             dialog->show();
             chosenFile = white;
             Click("cmdBitmap");
             Enter(QStringLiteral("txtStrength"), QStringLiteral("40"));
         }},
        {"bend",
         [&] {
             dialog = std::make_unique<formBend>(form.get());
             dialog->show();
             Enter(QStringLiteral("spnAng"), QStringLiteral("90"));
         }},
        {"duplicate",
         [&] {
             dialog = std::make_unique<formDuplicate>(form.get());
             dialog->show();
             Enter(QStringLiteral("txtOffset_1"), QStringLiteral("7"));
         }},
        {"animation",
         [&] {
             auto editor = std::make_unique<formAnimation>(form.get());
             editor->CurrMode = 0;
             editor->Form_Load();
             editor->show();
             EXPECT_TRUE(editor->InsertMap(white));
             formAnimation& opened = *editor;
             dialog = std::move(editor);
             const QTreeWidgetItem* direction = opened.Root(1);
             ASSERT_NE(nullptr, direction);
             QTreeWidgetItem* frame = direction->child(0);
             ASSERT_NE(nullptr, frame);
             opened.trwAnim_MouseDown(frame);
             opened.trwAnim_NodeClick(frame);
             opened.txtAnimName->setText(QStringLiteral("Flicker"));
         }},
    };
    const Case cases[] = {
        {"displace", "txtStrength", nullptr, Closing::CloseBox, Outcome::Committed, " 40\n"},
        // A strength typed but not yet entered is taken as the window closes.
        {"displace", "txtStrength", "25", Closing::CloseBox, Outcome::Committed, " 25\n"},
        {"bend", "spnAng", nullptr, Closing::Ok, Outcome::Committed, ""},
        {"bend", "spnDir", "30", Closing::Ok, Outcome::Committed, ""},
        {"bend", "spnAng", "45", Closing::CloseBox, Outcome::Unchanged, ""},
        {"duplicate", "txtOffset_0", "3", Closing::Ok, Outcome::Committed, "Plate01"},
        {"duplicate", "txtOffset_1", nullptr, Closing::Ok, Outcome::Committed, "Plate01"},
        {"duplicate", "txtOffset_2", "x", Closing::Ok, Outcome::Committed, "Plate01"},
        {"duplicate", "txtOffset_1", "5", Closing::CloseBox, Outcome::Unchanged, ""},
        {"animation", "txtAnimName", "Glow", Closing::Ok, Outcome::Unrecorded, "animation Glow 10"},
        {"animation", "txtFrmTime", "25", Closing::Ok, Outcome::Unrecorded, "animation Flicker 25"},
        {"animation", "txtFrmTime", "7", Closing::CloseBox, Outcome::Unchanged, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.field +
                     (c.closing == Closing::Ok ? " OK" : " close box"));
        // A plate of its own for each case, beside what the cases before left.
        const double x = 100.0 * GroupCount();
        SelectGroup(
            NewQuad("Plate", Doc().RootGroup, {{{x, 0, 0}, {x, 4, 0}, {x + 4, 4, 0}, {x + 4, 0, 0}}}));
        Refill();
        const auto entry = Newest();
        const std::string before = Shown();
        open.at(c.dialog)();
        Focus(QLatin1String(c.field));
        if (c.typed) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), QLatin1String(c.typed));
        }
        if (c.closing == Closing::Ok)
            Click("cmdOk");
        else
            dialog->close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(dialog->isVisible());
        const std::string after = Shown();
        dialog.reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(after, Shown()) << "the world changed after the dialog had closed";
        EXPECT_NE(std::string::npos, after.find(c.shows)) << after;
        switch (c.outcome) {
        case Outcome::Unchanged:
            EXPECT_EQ(before, after);
            EXPECT_EQ(entry, Newest());
            break;
        case Outcome::Unrecorded:
            EXPECT_NE(before, after);
            EXPECT_EQ(entry, Newest());
            break;
        case Outcome::Committed:
            EXPECT_NE(before, after);
            ASSERT_NE(entry, Newest());
            Undo();
            EXPECT_EQ(before, Shown());
            Redo();
            EXPECT_EQ(after, Shown());
            break;
        }
    }
    EXPECT_EQ(0, reports);
}

} // namespace
