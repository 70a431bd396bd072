#include "mainwindow/ModelGallery.h"

void trwModel_InitialSetup() {}
