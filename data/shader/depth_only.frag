#version 450
// Depth passes (the shadow maps, the depth pre-pass): the depth test and write do the work; no
// colour is written.
void main() {
}
