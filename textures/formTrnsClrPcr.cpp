#include "textures/formTrnsClrPcr.h"

#include "textures/formTrnsClrPcrWindow.h"

namespace {

std::function<void(formTrnsClrPcrWindow&)>& Responder() {
    static std::function<void(formTrnsClrPcrWindow&)> responder;
    return responder;
}

} // namespace

formTrnsClrPcr& formTrnsClrPcr::Instance() {
    static formTrnsClrPcr picker;
    return picker;
}

void formTrnsClrPcr::SetResponder(std::function<void(formTrnsClrPcrWindow&)> responder) {
    Responder() = std::move(responder);
}

void formTrnsClrPcr::ShowModal(QWidget* owner) {
    ++shown_;
    formTrnsClrPcrWindow window(*this, owner);
    if (!window.Loaded())
        return;
    if (Responder()) {
        window.show();
        Responder()(window);
        return;
    }
    window.exec();
}
