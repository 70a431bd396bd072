#include "mainwindow/MostRecentUsedFiles.h"
