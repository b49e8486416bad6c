// The frame's point lights, sorted into screen tiles by the light-tile compute pass: the tile
// buffer at shader-resource slot 17 holds, for each 16 x 16 tile of a fixed 1920 x 1088 grid
// (120 tiles a row), 128 entries of four floats: entry 0 the tile's light count (as bits), then
// two entries a light: view-space position and radius, colour times intensity and intensity.
// Tiles of a screen of another size cover the same share of it.
const uint kTilesPerRow = 120u;
const uint kTileRows = 68u;
const uint kTileEntries = 128u;
const uint kTileMaxLights = (kTileEntries - 1u) / 2u;

uint TileOfPixel(vec2 pixel, vec2 screen) {
    vec2 grid = screen.x > 0.0 && screen.y > 0.0 ? pixel * vec2(1920.0, 1080.0) / screen : pixel;
    uvec2 tile = min(uvec2(grid / 16.0), uvec2(kTilesPerRow - 1u, kTileRows - 1u));
    return tile.y * kTilesPerRow + tile.x;
}
