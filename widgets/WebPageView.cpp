#include "WebPageView.h"

#include "core/ProgramModule.h"

WebPageView *WebPageView::create(QWidget *parent, QString &error)
{
    static ProgramModule module(QStringLiteral("webview"), "createWebPageView");
    using Factory = WebPageView *(*)(QWidget *);
    const auto factory = reinterpret_cast<Factory>(module.entry());
    if (!factory) {
        error = module.errorString();
        return nullptr;
    }
    return factory(parent);
}
