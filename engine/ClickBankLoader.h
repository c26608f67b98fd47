#pragma once

namespace wexla
{
class ClickArchive;
class ClickBank;
class ClickSampler;

// Files every click of the archive into the sampler (ClickBankLayout): the takes of stick S,
// pressure P and ridge R go into slot slotOf (R) of program programOf (S, P). Every click needs its
// first take; the loader stops at the first click without one, with the line "Could not read file
// from arch!" on standard output, and keeps what it loaded. Later takes are optional: a click has as
// many as the archive holds in a row, up to ClickBankLayout::maxTakes.
// Returns the number of clicks loaded (one for every click, whatever its takes).
int loadClickBank (const ClickArchive& archive, ClickBank& bank);
// The same into a sampler's own bank.
int loadClickBank (const ClickArchive& archive, ClickSampler& sampler);
} // namespace wexla
