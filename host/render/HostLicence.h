// The licence of the pyrovane-host binary, in one line, for --version and the
// player's about line. It follows from the audio layer this one links: with
// aubio (GPL-3.0-or-later, the Linux build), the binary as distributed is a
// combined work under the GPL-3; without aubio (the Windows build) it is under
// the MIT licence, as all of Pyrovane's own code is.
#pragma once

namespace host {

#ifdef PYROVANE_HOST_LINKS_AUBIO
inline constexpr char kHostLicence[] =
    "Licence: GPL-3.0-or-later (this binary links aubio, GPL-3); Pyrovane's own code is MIT. "
    "Corresponding source: the source archive of this version, beside the packages.";
#else
inline constexpr char kHostLicence[] =
    "Licence: MIT (with libraries under permissive licences linked in; see "
    "THIRD_PARTY_NOTICES.md).";
#endif

}  // namespace host
