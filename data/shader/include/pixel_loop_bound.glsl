// A loop's trip count read from a constant block, for a pixel shader. Debian 12's CPU Vulkan
// driver (Mesa 22.3's lavapipe) may make a new copy of a shader whose loop is bounded by a block
// value each time that block is bound again (every frame, since the block moves in the upload
// ring), with the value folded in, and it never frees the copies: about a megabyte a draw, a heap
// that grows without end. A bound that also depends on the pixel's place is not a block value to
// that driver: gl_FragCoord.x is never negative, so the sum is the count itself.
int PixelLoopBound(int count) {
    return count + min(int(gl_FragCoord.x), 0);
}
