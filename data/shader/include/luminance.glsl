// The exposure measurement: the luminance of a linear colour, and the form the measured values
// take. The screen's regions are reduced to the average of their log luminance (64 values), those
// to one luminance (the log average's exponential), which the adaptation follows.
const vec3 kLuminanceWeights = vec3(0.2126, 0.7152, 0.0722);
const float kLuminanceFloor = 1e-4;

float Luminance(vec3 colour) {
    return dot(max(colour, vec3(0.0)), kLuminanceWeights);
}
