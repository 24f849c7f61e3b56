// The footprint of each diffusion case, chosen once per halftoner: by the level, whether a dot was placed and the
// form's levels L0 > L1 > L2 > L3.
#include "src/tone/kernels/footprints.h"
#include "src/tone/kernels/kernels.h"

namespace tone::kernels {
namespace {

// l3 comes separately since it may be L3 lowered by one, which moves just the level equal to L3:
// in form X with a dot, from X6 to X5. Form W reads levels[3] itself, so both its variants are the
// same.
template <Form F>
Shape oneBitShape(int v, bool dot, const int* levels, int l3)
{
    // Comparisons are strict and go from the highest level down. With levels 40, 30, 20 and 10,
    // level 25 with a dot fails L0 and L1 and passes L2, which gives X4.
    if constexpr (F == Form::X) {
        if (v > levels[0])
            return Shape::X1;
        if (!dot)
            return Shape::X2;
        return v > levels[1] ? Shape::X3 : v > levels[2] ? Shape::X4 : v > l3 ? Shape::X5 : Shape::X6;
    } else if constexpr (F == Form::Y) {
        if (v > levels[0])
            return Shape::Y1;
        if (v > levels[1])
            return Shape::Y2;
        if (!dot)
            return Shape::Y3;
        return v > levels[2] ? Shape::Y4 : v > l3 ? Shape::X4 : Shape::X5;
    } else {
        // The dot is tested first here, so W1 serves every level without a dot; the other forms
        // test the high levels first, where the dot makes no difference.
        if (!dot)
            return Shape::W1;
        return v > levels[0]   ? Shape::W2
               : v > levels[1] ? Shape::W3
               : v > levels[2] ? Shape::W4
               : v > levels[3] ? Shape::W5
                               : Shape::W6;
    }
}

// Medium or large dots rank with a small amount above L0. Colour matters to form Y alone, which
// takes Y1 for colour and Y5 for one ink, and L3 is not used.
template <Form F, bool Colour>
Shape twoBitShape(bool mediumOrLarge, int small, bool noDot, const int* levels)
{
    if constexpr (F == Form::X) {
        if (mediumOrLarge || small > levels[0])
            return Shape::X1;
        if (noDot)
            return Shape::X2;
        return small > levels[1] ? Shape::X3 : small > levels[2] ? Shape::X4 : Shape::X5;
    } else if constexpr (F == Form::W) {
        if (noDot)
            return Shape::W1;
        if (mediumOrLarge || small > levels[0])
            return Shape::W2;
        return small > levels[1] ? Shape::W3 : Shape::W4;
    } else {
        if (mediumOrLarge || small > levels[0])
            return Colour ? Shape::Y1 : Shape::Y5;
        if (small > levels[1])
            return Shape::Y2;
        if (noDot)
            return Shape::Y3;
        return small > levels[2] ? Shape::Y4 : Shape::X4;
    }
}

template <Form F>
void chooseOneBit(Halftoner& h)
{
    const int levels[4] = {h.diffusionLevels[0], h.diffusionLevels[1], h.diffusionLevels[2], h.diffusionLevels[3]};
    for (int dot = 0; dot < 2; ++dot)
        for (int lowered = 0; lowered < 2; ++lowered)
            for (int v = 0; v < 256; ++v)
                h.footprints[dot][lowered][v] = static_cast<BYTE>(oneBitShape<F>(v, dot, levels, levels[3] - lowered));
    const SHORT* e = h.diffusionThreshold();
    const SHORT* m = h.densityCurve();
    for (int lowered = 0; lowered < 2; ++lowered)
        for (int v = 0; v < 256; ++v) {
            BitLevel& l = h.bitLevels[lowered][v];
            l = {};
            l.threshold = e[v];
            l.density = m[v];
            l.placed = h.footprints[1][lowered][v];
            l.none = h.footprints[0][lowered][v];
            const NearWeights& placed = kNearWeights[l.placed];
            const NearWeights& none = kNearWeights[l.none];
            // The weights are copied whatever this flag says; it is 0 as soon as one of the two
            // footprints is not near.
            l.bothNear = placed.near && none.near;
            for (int k = 0; k < 5; ++k) {
                l.weights[k] = static_cast<SHORT>(placed.row[k]);
                l.weights[6 + k] = static_cast<SHORT>(none.row[k]);
            }
            l.weights[5] = static_cast<SHORT>(placed.carry);
            l.weights[11] = static_cast<SHORT>(none.carry);
        }
}

// Two bits: medium or large means b or c of the level's triple for one ink, and hi(x) for colour.
template <Form F>
void chooseTwoBit(Halftoner& h)
{
    const int levels[4] = {h.diffusionLevels[0], h.diffusionLevels[1], h.diffusionLevels[2], h.diffusionLevels[3]};
    const BYTE* triples = h.dotSizes();
    // The first index is 1 when no dot was placed, the reverse of the one-bit tables, where 1
    // means a dot.
    for (int noDot = 0; noDot < 2; ++noDot)
        for (int x = 0; x < 256; ++x) {
            const int small = h.dotAmountPairs[x][0];
            // One ink looks at the amounts, colour at the sum of the two thresholds, so a level
            // with a medium amount but thresholds of 0 counts as bigger for one ink alone.
            const bool biggerOneInk = triples[3 * x + 1] != 0 || triples[3 * x + 2] != 0;
            const bool biggerColour = h.dotThresholds[x][1] != 0;
            h.footprints[noDot][0][x] = static_cast<BYTE>(twoBitShape<F, false>(biggerOneInk, small, noDot, levels));
            h.footprints[noDot][1][x] = static_cast<BYTE>(twoBitShape<F, true>(biggerColour, small, noDot, levels));
        }
    const SHORT* e = h.diffusionThreshold();
    for (int x = 0; x < 256; ++x) {
        DotLevel& l = h.dotLevels[x];
        l = {};
        l.large = h.dotThresholds[x][0];
        l.mediumOrLarge = h.dotThresholds[x][1];
        l.total = static_cast<SHORT>(h.dotAmountPairs[x][1]);
        l.threshold = e[x];
        l.hasSmall = h.dotAmountPairs[x][0] != 0;
        for (int ink = 0; ink < 2; ++ink)
            for (int noDot = 0; noDot < 2; ++noDot)
                l.footprints[ink][noDot] = h.footprints[noDot][ink][x];
    }
}

} // namespace

// Needs the diffusion levels, E, and either M or the dot tables filled and their buffers locked.
// The shapes are stored, so a later change to any of these calls for another run.
void chooseFootprints(Halftoner& h)
{
    const HalftoneSettings& s = h.settings;
    // Wide and tall can't both hold, since 1440 across would need 2880 down to be tall, so the
    // different test order in the two branches below has no effect. 360 x 720 is tall, 720 x 720
    // neither.
    const bool wide = s.xResolution == 1440 && s.yResolution == 720;
    const bool tall = s.yResolution == 2 * s.xResolution;
    // Two-bit output fills dotLevels and leaves bitLevels alone; any other value takes the one-bit
    // path, which does the reverse.
    if (s.outputBits == 2) {
        if (wide)
            chooseTwoBit<Form::W>(h);
        else if (tall)
            chooseTwoBit<Form::Y>(h);
        else
            chooseTwoBit<Form::X>(h);
    } else if (tall) {
        chooseOneBit<Form::Y>(h);
    } else if (wide) {
        chooseOneBit<Form::W>(h);
    } else {
        chooseOneBit<Form::X>(h);
    }
}

} // namespace tone::kernels
