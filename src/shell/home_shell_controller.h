#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

class AppServices;

// The rules of the home shell: which of the six kept-alive pages is shown, the five tab
// destinations, the navigation form for a width, and the dispatch of route strings. While it
// lives it is the handler of the home routes; pushing pages is left to the view.
class HomeShellController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Index into the page stack: 0 plan, 1 lists, 2 days, 3 habits, 4 couple (never shown), 5 profile.
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    // The tab destinations in display order: maps of label, pageIndex, icon and selectedIcon.
    Q_PROPERTY(QVariantList destinations READ destinations CONSTANT)
    // Index into destinations of the selected tab.
    Q_PROPERTY(int selectedDestination READ selectedDestination NOTIFY currentPageChanged)
    // A couple page opened by a route is open: a further couple route pushes no second one, and
    // the board's route turns the open one to its board.
    Q_PROPERTY(bool couplePageOpen READ couplePageOpen NOTIFY couplePageOpenChanged)

public:
    enum class Navigation { BottomBar, Rail, ExtendedRail };
    Q_ENUM(Navigation)

    static constexpr int railMinWidth = 600;
    static constexpr int extendedRailMinWidth = 1000;
    static constexpr int pageCount = 6;

    explicit HomeShellController(QObject* parent = nullptr);
    ~HomeShellController() override;

    [[nodiscard]] int currentPage() const { return _currentPage; }
    [[nodiscard]] QVariantList destinations() const;
    [[nodiscard]] int selectedDestination() const;
    [[nodiscard]] bool couplePageOpen() const { return _couplePageOpen; }

    // The navigation for the body's available width.
    Q_INVOKABLE [[nodiscard]] veyra::HomeShellController::Navigation navigationFor(double width) const;

    Q_INVOKABLE void selectPage(int index);
    Q_INVOKABLE void selectDestination(int destination);
    Q_INVOKABLE void handleRoute(const QString& route);
    // The view closed the couple page it pushed for a route.
    Q_INVOKABLE void couplePageClosed();

    // The application came to the front (true) or was hidden (false).
    Q_INVOKABLE void setApplicationShown(bool shown);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void currentPageChanged();
    void couplePageOpenChanged();
    // Requests to the view: push these pages on the root navigator, or install an update.
    // tab: the archive page's first tab, 0 the tasks, 1 the messages.
    void archiveRequested(int tab);
    void couplePageRequested(int initialTab);
    // The open couple page comes to the front on its board: a partner-message banner was tapped.
    void coupleBoardRequested();
    void updateInstallRequested();

private:
    void openCouplePage(int initialTab);

    AppServices* _services = nullptr;
    int _currentPage = 0;
    bool _couplePageOpen = false;
};

} // namespace veyra
