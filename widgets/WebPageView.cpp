/*
 * Builds each view through a factory function looked up by name in the web module.
 */
#include "WebPageView.h"

#include "core/ProgramModule.h"

WebPageView *WebPageView::create(QWidget *parent, QString &error)
{
    // Being static, the module is constructed on the first call only and reused by later calls.
    static ProgramModule module(QStringLiteral("webview"), "createWebPageView");
    const auto factory = module.entryAs<WebPageView *(*)(QWidget *)>(error);
    // With no factory found, null is returned and the reason is left in error.
    return factory ? factory(parent) : nullptr;
}
