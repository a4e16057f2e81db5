#include "math/Mat4.h"

#include <benchmark/benchmark.h>

using engine::Mat4;
using engine::Vec3;

namespace {

Mat4 nodeLikeMatrix()
{
    Mat4 mat;
    mat.set(0.8f, -0.6f, 0.0f, 120.0f, //
            0.6f, 0.8f, 0.0f, 48.0f,   //
            0.0f, 0.0f, 1.0f, 0.0f,    //
            0.0f, 0.0f, 0.0f, 1.0f);
    return mat;
}

// A node's visit multiplies its parent's matrix by its own once per frame.
void multiplyMatrices(benchmark::State& state)
{
    const Mat4 parent = nodeLikeMatrix();
    Mat4 child = nodeLikeMatrix();
    for (auto _ : state)
    {
        Mat4::multiply(parent, child, &child);
        benchmark::DoNotOptimize(child);
    }
}
BENCHMARK(multiplyMatrices);

// Quads drawn outside a batch have each vertex moved through the model-view.
void transformPoints(benchmark::State& state)
{
    const Mat4 mat = nodeLikeMatrix();
    Vec3 point(1.0f, 2.0f, 0.0f);
    for (auto _ : state)
    {
        mat.transformPoint(&point);
        benchmark::DoNotOptimize(point);
    }
}
BENCHMARK(transformPoints);

void invertMatrix(benchmark::State& state)
{
    const Mat4 mat = nodeLikeMatrix();
    for (auto _ : state)
    {
        Mat4 inverse = mat;
        benchmark::DoNotOptimize(inverse.inverse());
        benchmark::DoNotOptimize(inverse);
    }
}
BENCHMARK(invertMatrix);

} // namespace
