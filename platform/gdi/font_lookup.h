// Finds an installed face by its family name, weight and slant through fontconfig, wherever the
// system keeps its fonts. Builds without fontconfig (the web build) find nothing here and search
// the font directories by file name instead (gdi/font_files.h).
#pragma once

#include <string>

namespace tav::gdi {

// The face that fontconfig offers for a request: its file, the face's index in that file and
// the family it belongs to, which is another family when the one asked for is not installed.
struct FoundFace {
    std::string path;
    int index = 0;
    std::string family;
    std::string style;  // as the face names it: "Regular", "Bold", "Oblique"
};

// The kinds of face that stand in for a family that is not installed.
enum class GenericFamily { Sans, Serif, Mono };

// True when the build finds faces by name.
bool can_find_faces_by_name();

// The installed face nearest to the family, weight and slant asked for: false only when no
// scalable face is installed at all (or the build has no fontconfig).
bool find_face_by_name(const char* family, bool bold, bool italic, FoundFace* out);

// A face of the kind with the weight and slant asked for (and the normal width), for a family
// that is not installed: the system's choice for the generic name ("sans-serif"), passing over
// faces of another style, and one whose family carries the kind's word ("DejaVu Sans") first.
// A configuration without the usual rules names no face for a generic name, and its first face
// may be any (a mathematical face, with a line three times as tall).
bool find_generic_face(GenericFamily kind, bool bold, bool italic, FoundFace* out);

}  // namespace tav::gdi
