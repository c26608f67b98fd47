#include "Ridges.h"

#include <array>
#include <cstddef>

#include "ClickModel.h"
#include "DetMath.h"
#include "Random.h"

namespace clickgen
{
    namespace
    {
        std::array<Ridge, numRidges> carveRidges()
        {
            Random random (0xc4a7edull);
            std::array<Ridge, numRidges> ridges;

            for (int r = 0; r < numRidges; ++r)
            {
                auto& ridge = ridges[(size_t) r];
                ridge.place = (r + 0.5) / numRidges;
                // Drawn one by one, as the order of evaluating arguments is up to the compiler.
                ridge.height = random.between (0.8, 1.2);
                ridge.spacing = random.between (0.9, 1.1);
                // Taller ridges and longer falls strike a little louder; the middle of the body,
                // where the ridges are cut deepest, too.
                const double unevenness = random.between (-1.0, 1.0);
                ridge.strengthDb = unevenness + 3.0 * (ridge.height - 1.0) + 4.0 * (ridge.spacing - 1.0)
                                   + 1.0 * (detSin (pi * ridge.place) - 0.64);
                // The shell thins towards the far end, so the ridges there ring a little brighter.
                ridge.brightness = (0.92 + 0.16 * ridge.place) * random.between (0.8, 1.25);
                ridge.depth = random.between (0.8, 1.25);
                ridge.toneHz = 2800.0 * detExp (random.between (0.0, 0.7949299));   // 2.8 to 6.2 kHz
                ridge.shellSeed = random.next();
            }

            return ridges;
        }
    }

    const Ridge& getRidge (int ridge)
    {
        static const auto ridges = carveRidges();
        return ridges[(size_t) ridge];
    }
}
