/*
 * Sets a translucent background only while Platform reports a running compositing manager.
 */
#include "TranslucentLook.h"

#include <QWidget>

#include "core/Platform.h"

namespace TranslucentLook
{
void applyTo(QWidget *window)
{
    window->setAttribute(Qt::WA_TranslucentBackground, Platform::compositingManagerRunning());
}
} // namespace TranslucentLook
