// The system gradient service and the small library registry it is found through.
// Callers bind GradientFill at run time by library and entry name, the way a program finds an
// optional system service, so that they also work when the service is missing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Canvas.h"
#include "platform/Types.h"

// One corner of a gradient: its position in logical coordinates and 16-bit channels
// (an 8-bit channel c is c shl 8).
struct TRIVERTEX {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint16_t Red = 0;
    std::uint16_t Green = 0;
    std::uint16_t Blue = 0;
    std::uint16_t Alpha = 0;
};

// A rectangle mesh: indices of its upper-left and lower-right vertices.
struct GRADIENT_RECT {
    std::uint32_t UpperLeft = 0;
    std::uint32_t LowerRight = 0;
};

enum : Cardinal { GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1 };

// Fills each GRADIENT_RECT of Mesh (NumMesh of them) between its two vertices, left to right
// (GRADIENT_FILL_RECT_H) or top to bottom (GRADIENT_FILL_RECT_V). Row or column k of a
// rectangle n pixels long gets c1 + (c2 - c1) * k / n of the 16-bit channels, so the first
// line has exactly the first vertex's colour. Alpha is ignored. The origin and clip of DC
// apply. Returns false for a null DC, a null mesh or vertex array while NumMesh is not 0, an
// unknown mode or a vertex index out of range; an empty rectangle paints nothing and counts as
// success.
bool GradientFill(TDeviceContext* DC, const TRIVERTEX* Vertex, Cardinal NumVertex, const void* Mesh,
                  Cardinal NumMesh, Cardinal Mode);

using TGradientFillProc = bool (*)(TDeviceContext* DC, const TRIVERTEX* Vertex, Cardinal NumVertex,
                                   const void* Mesh, Cardinal NumMesh, Cardinal Mode);

// Handle of a loaded library; 0 means none.
using HMODULE = std::uintptr_t;
// Any entry of a library; cast to its real type before calling.
using FARPROC = void (*)();

// Loads a library by name (letter case ignored, as library names are); returns 0 when there
// is no library of that name. Every successful load needs one FreeLibrary.
HMODULE LoadLibrary(const std::string& Name);
// The entry Name of the loaded library Module, or nullptr when it has none (or Module is 0).
FARPROC GetProcAddress(HMODULE Module, const std::string& Name);
// Releases one load; false when Module is not loaded.
bool FreeLibrary(HMODULE Module);
// Number of loads of Module not yet released.
int LibraryLoadCount(HMODULE Module);

// Test seam: while hidden, GetProcAddress finds no entry in any library (the libraries still
// load), as on a system that lacks the service.
void SetLibraryEntriesHidden(bool Hidden);
