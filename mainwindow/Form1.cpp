#include "mainwindow/Form1.h"

#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "engine/Qor.h"

#include <QCloseEvent>

namespace {
const QString kAutoCorrectMissing =
    QStringLiteral("Can't find DLL entry point QOR_engine_set_coordinates_auto_correct_mode in kestrom");
}

Form1::Form1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    resize(1024, 768);
}

Form1::~Form1() = default;

void Form1::Show() {
    if (!loaded_) {
        loaded_ = true;
        SetErrorWindowOwner(this, [this] {
            int16_t cancel = 0;
            MDIForm_Unload(cancel);
        });
        Form_Load();
        if (terminate_)
            return;
    }
    if (!isVisible())
        show();
}

void Form1::Form_Load() {
    try {
        setWindowTitle(gAppTitle);
        SetUpEngine();
        if (terminate_)
            return;
    } catch (...) {
        TraceAndReportError(QStringLiteral("Form1"), QStringLiteral("Form_Load"));
    }
}

void Form1::SetUpEngine() {
    QOR_engine_set_speaker_mode(0);
    try {
        QOR_engine_set_coordinates_auto_correct_mode(0);
    } catch (const AppError& e) {
        if (e.Number() != errEntryPointNotFound || e.Description() != kAutoCorrectMissing)
            throw;
        // A library without this entry point is the wrong engine version: say so and stop.
        MsgBox(gStr[11], vbOKOnly | vbCritical);
        int16_t cancel = 0;
        MDIForm_Unload(cancel);
        EndProgramNow(0);
        return;
    }
    QOR_engine_hide_log_window();
    QOR_light_calcualte_vertices_normals_automatically(1002);
}

void Form1::ScrollCheck() {}

bool Form1::Form_QueryUnload() {
    if (gTerminatingOnError)
        return false;
    return false;
}

void Form1::MDIForm_Unload(int16_t& cancel) {
    if (unloaded_)
        return;
    unloaded_ = true;
    worldLoaded_ = false;
    try {
        if (QOR_engine_is_engine_empty() == 0)
            QOR_engine_close();
    } catch (const AppError&) {
        // An engine that never loaded has nothing to close.
    }
    terminate_ = true;
    hide();
}

void Form1::closeEvent(QCloseEvent* event) {
    if (Form_QueryUnload()) {
        event->ignore();
        return;
    }
    int16_t cancel = 0;
    MDIForm_Unload(cancel);
    if (cancel != 0) {
        event->ignore();
        return;
    }
    event->accept();
}
