#pragma once

namespace velmo {

// A picture drawn from its SVG when the program was built: premultiplied ARGB pixels, row by row.
struct PreDrawnPicture {
  int width;
  int height;
  const unsigned int* pixels;
};

// The application's icon at the sizes that every top-level window hands to the window manager
// when it is made (16, 32, 64 and 128 pixels); the table ends with an empty record.
extern const PreDrawnPicture kApplicationIconSizes[];

}  // namespace velmo
