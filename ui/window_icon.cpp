/*
 * Builds the window's icon from compiled-in pixels.
 */
#include <QIcon>
#include <QPixmap>

#include "ui/compiled_pictures.h"

namespace corsavia {

// Call only after the QGuiApplication exists, since QPixmap needs it.
QIcon WindowIcon() {
    return QIcon(QPixmap::fromImage(
        CompiledPicture(kWindowIconPixels, kWindowIconWidth, kWindowIconHeight, QImage::Format_ARGB32)));
}

}  // namespace corsavia
