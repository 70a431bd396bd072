#pragma once

#include "math/Maths.h"

#include <cstdint>
#include <span>
#include <vector>

// Extruding and bevelling the selected polygons (SelPolsArray, 1 to NumOfSelPols) of the edited
// group (SelectedEntity). Both are driven by the polygon panel's spinner pair as a gesture: an
// extrusion starts with ExtrudeSelPols and follows the spinner through MoveExtrudedPts; a bevel
// starts with ResetBevelFactor and follows it through BevelSelPols. The centre and the welded
// entries of the selected polygons come from the undo host. Failures go to the caller.

// One edge of a polygon, its points in the order the edge runs in it.
struct OutlineEdge {
    int32_t Pt1 = 0;
    int32_t Pt2 = 0;
};

// The outline of the given polygons (1 to count): every edge of every polygon, in point order,
// except the edges two of them share. Edges are equal when their end points lie within 1e-9 of
// each other on every axis, either way round; the first listed equal edge cancels with the new
// one and neither is kept.
std::vector<OutlineEdge> CollectOutlineEdges(std::span<const int32_t> polygons, int32_t count);

// Builds a side quad "Extruded Pol" along every outline edge, lifts the selected polygons by a
// seed offset along their average normal and re-welds them. Returns false, building nothing,
// when no polygon is selected or when their normals cancel (after saying so).
bool ExtrudeSelPols();
// Moves the welded entries of the selected polygons to distance times the extrusion direction
// from where ExtrudeSelPols left them: distance is the gesture's total, 0 brings them back.
void MoveExtrudedPts(double distance);

// The smallest bevel factor: the bevel spinner's smallest step. A smaller factor is taken as
// this one, so no bevel collapses the polygons onto their centre.
inline constexpr double kMinBevelFactor = 0.01;
// Scales the welded entries of the selected polygons about their centre so that the gesture's
// total scale becomes factor, and gives the last extrusion's side polygons that are still in
// the edited group their plane normals again.
void BevelSelPols(double factor);
// Starts a bevel gesture: the factor already applied is 1.
void ResetBevelFactor();
// The points BevelSelPols may change: those of the selected polygons' welded entries, and those
// of the last extrusion's side polygons still in the edited group, whose normals it sets.
std::vector<int32_t> BevelledPoints();

// The side polygons of the last extrusion that built any, slots 1 to count (slot 0 unused).
std::span<const int32_t> ExtrudedSidePols();
int32_t NumExtrudedSidePols();
// The extrusion direction of the last extrusion: the average plane normal, not normalised.
const Vector3D& ExtrudeNormal();
