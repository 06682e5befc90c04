// SDL sizes the canvas by the device pixel ratio; the page holds it at 2 (loader.js) so a frame
// stays cheap. SDL gets the same figure, so the canvas is the game's screen size, drawn 1:1.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    return Math.min((typeof devicePixelRatio == "number" && devicePixelRatio) || 1, 2);
  },
});
