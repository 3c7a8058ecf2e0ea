#pragma once
// The transfer window and zyr250-cli run the Frequencies stage themselves; the trunk and
// search stages belong to their subsystems and are handed to the pipelines here, once, at
// start-up.

namespace zyr {

/// Registers the Trunk Id's, Trunk Bank Settings and Search Events stages (both
/// directions) in `transferStages()`. Calling it again changes nothing.
void registerTransferStages();

} // namespace zyr
