// The module's entry: the factory of the two browser tabs.
#include <QtGlobal>

#include "rankings_tab.h"
#include "web_site_tab.h"
#include "web_tabs.h"

namespace {

class Tabs final : public web_tabs::Factory
{
public:
    QWidget* webSiteTab(const web_tabs::Host& host) const override { return new WebSiteTab(host); }
    QWidget* rankingsTab(const web_tabs::Host& host) const override { return new RankingsTab(host); }
};

} // namespace

extern "C" Q_DECL_EXPORT const web_tabs::Factory* kelvra_web_tabs()
{
    static const Tabs tabs;
    return &tabs;
}
