#pragma once

// Stand-in for the size of the loaded world, which scales new camera and light markers.
extern double WorldSize;
