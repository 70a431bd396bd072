#include "entities/formCreateTrack.h"

formCreateTrack& formCreateTrack::Instance() {
    static formCreateTrack form;
    return form;
}
