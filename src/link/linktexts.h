/*
 * Holds the texts the scanner link shows as inline constexpr C strings, so every file that
 * includes the header shares one definition of each without a separate source file. Callers either
 * show a text as it stands or append to it: the texts ending in a space or in ": " are prefixes
 * that expect a count, a channel, a bank or a name after them. Some are picked by code shown here:
 * LinkSession::refusal returns kNotWhileVc, validateReadSelection returns the selection texts, and
 * runRead refuses with kNoScannerRead.
 */
#pragma once
// The texts the scanner link shows: status lines, message boxes and questions. The transfer
// window and zyr250-cli both show these, so they live in one place.

namespace zyr::linktext {

// ---- transport --------------------------------------------------------------------------
inline constexpr const char* kPortUnavailable =
    "The selected comport is already in use or not available in your system!";
inline constexpr const char* kCrlfTimeout = "CRLF timeout _ check baudrate / comport settings.";
inline constexpr const char* kCommTimeout =
    "Communication Timeout. Please check if scanner is switched on/connected/in remote mode.";
// Ends in a space after the colon, so whatever is appended stands apart from it.
inline constexpr const char* kRetryCount = "Error: retrycount: ";
// Our own texts for what the link could not transfer and for a port that went away.
inline constexpr const char* kNotTransferred = "Not transferred: ";
inline constexpr const char* kPortLost =
    "The port went away during the transfer and could not be opened again.";
// Shown when the reopened port answers with a receiver other than the one the transfer began with,
// as opposed to kPortLost, where the port could not be opened at all.
inline constexpr const char* kOtherReceiver =
    "The port came back, but the receiver that answers is not the one the transfer started with.";
inline constexpr const char* kReopeningPort = "Port lost, opening it again...";
// The busy-port message is split into kPortBusyLine1 and kPortBusyLine2 so that each part can be
// shown on its own line.
inline constexpr const char* kPortBusyLine1 =
    "Another device/software is using the comport or the selected comport is not available in "
    "you system.";
inline constexpr const char* kPortBusyLine2 =
    "Close the other software or select the right comport in communication setup.";
inline constexpr const char* kComError = "Com error ";
inline constexpr const char* kError = "Error";

// ---- model check ------------------------------------------------------------------------
inline constexpr const char* kNoScannerRead =
    "No scanner detected at comport. Check baudrate/comport/scanner is in remote mode";
// kNoScannerRead, kNoScannerSend and kNoScannerDelete are three separate wordings for read, send
// and delete that differ in punctuation and wording, so a caller must pick the one for its own
// action rather than share one.
inline constexpr const char* kNoScannerSend =
    "No scanner detected at comport. Check baudrate/comport/scanner is in remote mode.";
inline constexpr const char* kNoScannerDelete =
    "No scanner detected at comport. Check baudrate/comport is in remote mode";

// ---- window -----------------------------------------------------------------------------
inline constexpr const char* kCaptionRead = "Read Data";
inline constexpr const char* kCaptionSend = "Send Data";
inline constexpr const char* kNoData = "No data";
// LinkSession::refusal returns this only while Virtual Control holds the line and the asking user
// is a Transfer, Setup, GeneralParameters or SearchEditor; every other user is refused with an
// empty text.
inline constexpr const char* kNotWhileVc = "Not possible while Virtual Control is running";

// ---- validation -------------------------------------------------------------------------
inline constexpr const char* kSelectOption = "Please select All Banks or Single Bank.";
// validateReadSelection returns kSelectOption when no option is chosen, and this one when a single
// bank lies outside 0 to kChannelBanks - 1.
inline constexpr const char* kSelectBankDownload = "Please select which bank you want to download.";
inline constexpr const char* kSelectBankUpload = "Please select which bank you want to upload.";
inline constexpr const char* kSelectBankDelete = "Please select which bank you want to delete.";
// Returned by validateReadSelection when nothing readable was selected; for a channel range only
// frequencies or search events count.
inline constexpr const char* kSelectDataDownload = "Please select which data you want to download.";
inline constexpr const char* kSelectDataUpload = "Please select which data you want to upload.";
inline constexpr const char* kNothingToSend = "There is nothing to send!";

// ---- bank tags and trunk types ----------------------------------------------------------
inline constexpr const char* kReadingBankNames = "Reading bank names";
// Ends in "/ ", so it is a prefix for text appended after it.
inline constexpr const char* kReadBankNamesCount = "Read Bank Names/ ";
inline constexpr const char* kNamesReadOk = "Names Read Ok";
inline constexpr const char* kBankNamesFailed = "Reading banknames failed.";
inline constexpr const char* kReadingTrunkType = "Reading trunk type";
inline constexpr const char* kTrunkTypeOk = "Trunk type read Ok";
inline constexpr const char* kTrunkTypeFailed = "Reading trunktype failed.";

// ---- frequencies ------------------------------------------------------------------------
inline constexpr const char* kReadingPrio = "Reading priority channel";
// kReadingPrio is shown by readFrequencies before it reads the one bank's priority channel; this
// plural text is shown by readPriorityChannels before it queries every bank.
inline constexpr const char* kReadingPrios = "Reading Prio Channels";
inline constexpr const char* kSettingTrunkType = "setting trunktype required.. please wait..";
inline constexpr const char* kDeleteChannel = "Delete Channel ";

// ---- questions --------------------------------------------------------------------------
inline constexpr const char* kConfirmUpload = "Please confirm data upload.";
inline constexpr const char* kChannels = "Channels: ";
inline constexpr const char* kAreYouSure = "Are you sure?";
inline constexpr const char* kReconfirmUpload = "WARNING: Please re-confirm data upload.";
inline constexpr const char* kReconfirmOneBank =
    "You previously downloaded 1 bank and now you want to upload all banks.";
inline constexpr const char* kReconfirmCleared = "All remaining channels will be cleared!";
// Ends in a space so that the bank can be appended after it.
inline constexpr const char* kDeleteBankQuestion = "You selected to delete all data in bank ";

// ---- beyond the classic window: changed-only upload ---------------------------------------
inline constexpr const char* kNothingChanged = "No channel differs from the scanner.";
// kVerifying and kNotTaken are prefixes; the channel or the list of channels goes after them.
inline constexpr const char* kVerifying = "Verifying channel ";
inline constexpr const char* kNotTaken = "Channels that did not take: ";
inline constexpr const char* kAllTaken = "All sent channels verified.";
inline constexpr const char* kNoSnapshot =
    "This scanner has not been read or written before; sending all channels of the selection.";

} // namespace zyr::linktext
