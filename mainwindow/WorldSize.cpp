/*
 * Holds the one program-wide WorldSize value, which starts at zero.
 */
#include "mainwindow/WorldSize.h"

double WorldSize = 0;
