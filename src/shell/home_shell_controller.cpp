/*
 * Turns tab choices, window widths and route strings into page state and requests to the view.
 * Once QML has built the object, componentComplete registers handleRoute with the engine's
 * AppServices, and the destructor withdraws it. Whatever the source, a page change ends in
 * selectPage, which checks the range and emits the signal. Tab positions and page indexes are two
 * different numberings, linked by the table of destinations. Couple routes go through
 * openCouplePage, whose flag stays set until the view calls couplePageClosed.
 */
#include "shell/home_shell_controller.h"

#include "theme/app_services.h"

#include <QQmlEngine>

namespace veyra {

namespace {

struct Destination {
    QString label;
    int pageIndex;
    QString icon;         // unselected, outlined
    QString selectedIcon; // filled
};

// The couple page (4) is kept alive in the stack but has no tab.
const Destination kDestinations[] = {
    {QStringLiteral("计划"), 0, QStringLiteral("calendar_today"), QStringLiteral("today")},
    {QStringLiteral("清单"), 1, QStringLiteral("checklist"), QStringLiteral("fact_check")},
    {QStringLiteral("日子"), 2, QStringLiteral("import_contacts"), QStringLiteral("menu_book")},
    {QStringLiteral("习惯"), 3, QStringLiteral("repeat"), QStringLiteral("repeat_on")},
    {QStringLiteral("我的"), 5, QStringLiteral("person_outline"), QStringLiteral("person")},
};

constexpr int profilePage = 5;

} // namespace

HomeShellController::HomeShellController(QObject* parent) : QObject(parent) {}

HomeShellController::~HomeShellController()
{
    // The registered handler captures this, so it has to be withdrawn before the object is gone.
    // The pointer stays null when no engine or services were found.
    if (_services)
        _services->clearHomeRouteHandler(this);
}

void HomeShellController::componentComplete()
{
    // qmlEngine finds the engine only for an object QML has already set up, so the lookup waits
    // for this call instead of running in the constructor.
    const QQmlEngine* engine = qmlEngine(this);
    _services = engine ? AppServices::of(*engine) : nullptr;
    if (_services)
        _services->setHomeRouteHandler(this, [this](const QString& route) { handleRoute(route); });
}

QVariantList HomeShellController::destinations() const
{
    QVariantList list;
    for (const Destination& d : kDestinations) {
        list.append(QVariantMap{{QStringLiteral("label"), d.label},
                                {QStringLiteral("pageIndex"), d.pageIndex},
                                {QStringLiteral("icon"), d.icon},
                                {QStringLiteral("selectedIcon"), d.selectedIcon},
                                // The profile tab carries the count of unseen partner events and messages.
                                {QStringLiteral("badged"), d.pageIndex == profilePage}});
    }
    return list;
}

int HomeShellController::selectedDestination() const
{
    // Page 5 is found at position 4, because page 4 has no row.
    for (int i = 0; i < int(std::size(kDestinations)); ++i) {
        if (kDestinations[i].pageIndex == _currentPage)
            return i;
    }
    // A page without a tab falls back to the first tab.
    return 0;
}

HomeShellController::Navigation HomeShellController::navigationFor(double width) const
{
    // The widest form is tested first, since 1200 would pass both tests. A width of 600 gives
    // Rail, 1000 gives ExtendedRail.
    if (width >= extendedRailMinWidth)
        return Navigation::ExtendedRail;
    if (width >= railMinWidth)
        return Navigation::Rail;
    return Navigation::BottomBar;
}

void HomeShellController::selectPage(int index)
{
    if (index < 0 || index >= pageCount || index == _currentPage)
        return;
    _currentPage = index;
    emit currentPageChanged();
}

void HomeShellController::selectDestination(int destination)
{
    // Takes a tab position, not a page index: 4 selects page 5.
    if (destination >= 0 && destination < int(std::size(kDestinations)))
        selectPage(kDestinations[destination].pageIndex);
}

void HomeShellController::handleRoute(const QString& route)
{
    // Any unmatched string ends at the couple page, so a new route needs its own branch. The
    // "maintenance" branch exists to keep that route away from this fallback.
    if (route == u"plan")
        selectPage(0);
    else if (route == u"milestone")
        selectPage(2);
    else if (route == u"habits")
        selectPage(3);
    else if (route == u"archive")
        emit archiveRequested(0);
    else if (route == u"archive_messages")
        emit archiveRequested(1);
    else if (route == u"update-install")
        emit updateInstallRequested();
    else if (route == u"maintenance")
        return;
    else if (route == u"/settings")
        selectPage(5); // the first hide to the tray: the settings hub holds the tray setting

    else
        openCouplePage(route == u"couple_board" ? 1 : 0);
}

void HomeShellController::openCouplePage(int initialTab)
{
    if (_couplePageOpen) {
        if (initialTab == 1)
            emit coupleBoardRequested();
        return;
    }
    // Set before the signals, so a couple route handled inside a connected slot already finds the
    // page open.
    _couplePageOpen = true;
    emit couplePageOpenChanged();
    emit couplePageRequested(initialTab);
}

void HomeShellController::couplePageClosed()
{
    if (_couplePageOpen) {
        _couplePageOpen = false;
        emit couplePageOpenChanged();
    }
}

void HomeShellController::setApplicationShown(bool shown)
{
    if (_services)
        _services->reportForeground(shown);
}

} // namespace veyra
