#pragma once

// The size of the loaded world: its largest extent, measured when it is opened or a world is
// added to it (10000 for a world without polygons, 1000 for a new world). What must look alike
// in a small and a large world is scaled by it: new camera and light markers, the standard views'
// distances, the first distance of zoom extents, the steps of the mouse wheel and of a camera
// drag, and the radius of a new circular track.
extern double WorldSize;
