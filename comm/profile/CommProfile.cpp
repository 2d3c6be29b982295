/*
 * Holds the editor's and the loader's fixed profiles and an atomic pointer to the chosen one,
 * which starts at the editor's. SelectCommProfile swaps the pointer and CommProfile reads it, so a
 * reader gets either whole profile.
 */
#include "CommProfile.h"

#include "CommMessages.h"

#include "identify/IdentifyConstants.h"

#include <atomic>

namespace {

std::atomic<const TCommProfile*> g_profile{&kEditorCommProfile};

}  // namespace

// No fixed read time-out, scan failures reported, TM1 echo failures worded as hardware failures,
// and no PortRemoved text of its own.
const TCommProfile kEditorCommProfile{
    kMsgPortLine,          kMsgProgressLine,      0,
    true,                  kMsgDownloadingTo,     kMsgDownloadSuccessful,
    kMsgVerifyFailure,     kMsgHardwareFailure,   kMsgHardwareFailure,
    kMsgPortUnavailable,   nullptr,
};

// The loader reads with one fixed time-out, reports no scan failures and has its own removal text.
const TCommProfile kLoaderCommProfile{
    kMsgLoaderPortLine,        kMsgLoaderProgressLine,    kSingleReadTimeoutMs,
    false,                     kMsgLoaderDownloadingTo,   kMsgLoaderDownloadSuccessful,
    kMsgLoaderVerifyFailure,   kMsgLoaderHardwareFailure, kMsgLoaderTM1EchoFailure,
    kMsgLoaderPortUnavailable, kMsgLoaderHardwareFailure,
};

const TCommProfile& CommProfile() { return *g_profile.load(); }

void SelectCommProfile(const TCommProfile& profile) { g_profile.store(&profile); }
