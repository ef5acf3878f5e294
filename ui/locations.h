#pragma once
// The core's locations as the windows use them. Qt holds file names as Unicode and cannot spell
// bytes that are not UTF-8: a folder with such a name is reached through an open handle on it.

#include <QByteArray>
#include <QString>
#include <string>

#include "model/locations.h"

namespace corsavia {

// A name Qt can open for the folder spelled `folder`: the folder itself when Qt can spell it,
// otherwise a handle on it, which stays open for the run.
QString QtFolderName(const QByteArray& folder);

// `places` with both folders spelled so that Qt can reach every file in them.
Locations SpelledForQt(const Locations& places);

// A core path (file system bytes) as a Qt file name.
QString QtPath(const std::string& path);

}  // namespace corsavia
