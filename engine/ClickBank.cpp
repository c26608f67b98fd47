/*
 * Holds the click takes for every program and slot in fixed arrays of pointers with per-slot
 * counts, while ownedTakes owns the Click objects they point to. addTake() validates and appends a
 * take, and getTake() returns null outside the filled range. embedded() builds one bank from the
 * compiled-in archive and shares it across the process.
 */
#include "ClickBank.h"

#include <algorithm>
#include <mutex>

#include "../content/ClickArchive.h"
#include "BinaryData.h"
#include "ClickBankLoader.h"

namespace wexla
{
ClickBank::ClickBank()
{
    // Moving a unique_ptr during reallocation leaves the Click where it is, so the pointers in
    // takes stay valid even beyond this reserve.
    ownedTakes.reserve ((size_t) (ClickBankLayout::numSticks * ClickBankLayout::numPressures * ClickBankLayout::numRidges));
}

bool ClickBank::addTake (int program, int slot, std::unique_ptr<Click> take)
{
    // On any false return the take is destroyed with the unique_ptr.
    if (take == nullptr || program < 0 || program >= numPrograms || slot < 0 || slot >= numSlots)
        return false;

    auto& count = counts[(size_t) program][(size_t) slot];
    if (count >= ClickBankLayout::maxTakes)
        return false;

    longestTakeFrames = std::max (longestTakeFrames, take->numFrames);
    takes[(size_t) program][(size_t) slot][(size_t) count++] = take.get();
    ownedTakes.push_back (std::move (take));
    return true;
}

int ClickBank::getNumTakes (int program, int slot) const noexcept
{
    if (program < 0 || program >= numPrograms || slot < 0 || slot >= numSlots)
        return 0;
    return counts[(size_t) program][(size_t) slot];
}

const Click* ClickBank::getTake (int program, int slot, int take) const noexcept
{
    if (take < 0 || take >= getNumTakes (program, slot))
        return nullptr;
    return takes[(size_t) program][(size_t) slot][(size_t) take];
}

std::shared_ptr<const ClickBank> ClickBank::embedded()
{
    static std::mutex lock;
    static std::weak_ptr<const ClickBank> shared;
    // Because latest always holds a reference, once built the bank lasts until static destruction,
    // and shared.lock() succeeds from then on.
    static std::shared_ptr<const ClickBank> latest; // survives a host that deletes before it creates

    const std::lock_guard<std::mutex> guard (lock);

    if (auto bank = shared.lock())
        return latest = bank;

    // The takes point into the compiled-in archive's bytes, which live as long as the code.
    const ClickArchive archive (BinaryData::samples_zmub, (size_t) BinaryData::samples_zmubSize);
    auto bank = std::make_shared<ClickBank>();
    loadClickBank (archive, *bank);

    shared = bank;
    return latest = bank;
}
} // namespace wexla
