/*
 * Declares the contracts between the analytics client, the hit objects, the invoker that runs them
 * and the factory that builds them. A hit is a command: the invoker holds commands and runs them,
 * and each hit's Execute calls back into its client, first PrepareParams for the common keys, then
 * SendRequest with the finished keys and body. Hit setters return the shared pointer type of their
 * own interface so that calls chain, and Send hands a configured hit back as a command for the
 * invoker.
 */
#pragma once
// Interfaces of the analytics client, its hits, factory and invoker.
// Objects are shared and freed with their last reference; a setter returns
// the same object so that calls chain.

#include "analytics/QueryParams.h"

#include <QString>
#include <memory>

// Declared ahead so that the pointer aliases below can name every interface before its definition.
class ICommand;
class IInvoker;
class IGoogleAppInfo;
class IGoogleAnalytics;
class IGoogleEvent;
class IGoogleException;
class IGoogleScreenView;
class IGooglePageView;
class IGoogleFirstVisit;
class IGoogleAnalyticsFactory;

using ICommandPtr = std::shared_ptr<ICommand>;
using IInvokerPtr = std::shared_ptr<IInvoker>;
using IGoogleAppInfoPtr = std::shared_ptr<IGoogleAppInfo>;
using IGoogleAnalyticsPtr = std::shared_ptr<IGoogleAnalytics>;
using IGoogleEventPtr = std::shared_ptr<IGoogleEvent>;
using IGoogleExceptionPtr = std::shared_ptr<IGoogleException>;
using IGoogleScreenViewPtr = std::shared_ptr<IGoogleScreenView>;
using IGooglePageViewPtr = std::shared_ptr<IGooglePageView>;
using IGoogleFirstVisitPtr = std::shared_ptr<IGoogleFirstVisit>;
using IGoogleAnalyticsFactoryPtr = std::shared_ptr<IGoogleAnalyticsFactory>;

// Kept apart from the hit interfaces so that the invoker can run any hit without knowing its kind.
class ICommand
{
public:
    virtual ~ICommand() = default;
    // Runs the command; the hit implementations return themselves, so the result is the same
    // command.
    virtual ICommandPtr Execute() = 0;
    // Whether the hit opens a new session ("_ss"), decided on the thread that
    // dispatches it, so that the order in which hit threads happen to run
    // cannot change it.
    virtual void SessionStart(bool value) = 0;
};

class IInvoker
{
public:
    virtual ~IInvoker() = default;
    // Queues a command and returns the invoker for chaining; in TGoogleAnalyticsInvoker nothing
    // runs until Execute.
    virtual IInvokerPtr Add(const ICommandPtr &Value) = 0;
    virtual IInvokerPtr Execute() = 0;
};

// The application's identity as sent with hits; each setter returns the info so that calls chain,
// as AnalyticsClient does with the name and the version.
class IGoogleAppInfo
{
public:
    virtual ~IGoogleAppInfo() = default;
    virtual QString AppName() const = 0;
    virtual IGoogleAppInfoPtr AppName(const QString &Value) = 0;
    virtual QString AppVersion() const = 0;
    virtual IGoogleAppInfoPtr AppVersion(const QString &Value) = 0;
    virtual QString AppID() const = 0;
    virtual IGoogleAppInfoPtr AppID(const QString &Value) = 0;
    virtual QString AppInstalerID() const = 0;
    virtual IGoogleAppInfoPtr AppInstalerID(const QString &Value) = 0;
    virtual QString AppLicense() const = 0;
    virtual IGoogleAppInfoPtr AppLicense(const QString &Value) = 0;
    virtual QString AppEdition() const = 0;
    virtual IGoogleAppInfoPtr AppEdition(const QString &Value) = 0;
    // Works on the query keys of a request; being const, it leaves the app info unchanged.
    virtual void PrepareParams(QueryParams &Params) const = 0;
};

class IGoogleAnalytics
{
public:
    virtual ~IGoogleAnalytics() = default;
    // Each property below pairs a getter with a setter of the same name that returns the client
    // for chaining.
    virtual QString GooglePropertyID() const = 0;
    virtual IGoogleAnalyticsPtr GooglePropertyID(const QString &Value) = 0;
    virtual QString ClienteID() const = 0;
    virtual IGoogleAnalyticsPtr ClienteID(const QString &Value) = 0;
    virtual QString UserID() const = 0;
    virtual IGoogleAnalyticsPtr UserID(const QString &Value) = 0;
    // Read-only: no setter is declared for the platform or the resolution.
    virtual QString SystemPlatform() const = 0;
    virtual QString ScreenResolution() const = 0;
    virtual QString URL() const = 0;
    virtual IGoogleAnalyticsPtr URL(const QString &Value) = 0;
    // May be null: the screen-view body checks for that and then sends an empty app_name.
    virtual IGoogleAppInfoPtr AppInfo() const = 0;

    // Each of these starts one hit on a thread of its own and returns at once.
    virtual IGoogleAnalyticsPtr Event(const QString &AAction, const QueryParams &AParams = {}) = 0;
    virtual IGoogleAnalyticsPtr Exception(const QString &ADescription, bool AIsFatal) = 0;
    virtual IGoogleAnalyticsPtr ScreenView(const QString &AScreenName) = 0;
    // Window classes call this with their class name as both the page and the title.
    virtual IGoogleAnalyticsPtr PageView(const QString &APage, const QString &ATitle) = 0;
    virtual IGoogleAnalyticsPtr FirstVisit(const QString &APage, const QString &ATitle) = 0;
    virtual IGoogleAnalyticsPtr FormOpen(const QString &pFormName) = 0;
    virtual IGoogleAnalyticsPtr StartSession(const QString &APage, const QString &ATitle) = 0;
    virtual IGoogleAnalyticsPtr EndSession() = 0;

    // Run on the hit's thread.
    virtual void PrepareParams(QueryParams &Params, bool SessionStart) = 0;
    // Params is not const, so the client may still change the keys; Body is empty for page views.
    virtual void SendRequest(QueryParams &Params, const QueryParams &Body) = 0;
};

class IGoogleEvent
{
public:
    virtual ~IGoogleEvent() = default;
    virtual QString Action() const = 0;
    virtual IGoogleEventPtr Action(const QString &Value) = 0;
    virtual QueryParams EventParams() const = 0;
    virtual IGoogleEventPtr EventParams(const QueryParams &Value) = 0;
    virtual IGoogleEventPtr EventParam(const QString &Name, const QString &Value) = 0;
    virtual ICommandPtr Send() = 0;
};

class IGoogleException
{
public:
    virtual ~IGoogleException() = default;
    virtual QString Description() const = 0;
    virtual IGoogleExceptionPtr Description(const QString &Value) = 0;
    virtual bool isFatal() const = 0;
    virtual IGoogleExceptionPtr isFatal(bool Value) = 0;
    virtual ICommandPtr Send() = 0;
};

class IGoogleScreenView
{
public:
    virtual ~IGoogleScreenView() = default;
    virtual QString ScreenName() const = 0;
    virtual IGoogleScreenViewPtr ScreenName(const QString &Value) = 0;
    virtual ICommandPtr Send() = 0;
};

class IGooglePageView
{
public:
    virtual ~IGooglePageView() = default;
    virtual QString DocumentHostName() const = 0;
    virtual IGooglePageViewPtr DocumentHostName(const QString &Value) = 0;
    virtual QString Page() const = 0;
    virtual IGooglePageViewPtr Page(const QString &Value) = 0;
    virtual QString Title() const = 0;
    virtual IGooglePageViewPtr Title(const QString &Value) = 0;
    virtual ICommandPtr Send() = 0;
};

class IGoogleFirstVisit
{
public:
    virtual ~IGoogleFirstVisit() = default;
    virtual QString DocumentHostName() const = 0;
    virtual IGoogleFirstVisitPtr DocumentHostName(const QString &Value) = 0;
    virtual QString Page() const = 0;
    virtual IGoogleFirstVisitPtr Page(const QString &Value) = 0;
    virtual QString Title() const = 0;
    virtual IGoogleFirstVisitPtr Title(const QString &Value) = 0;
    virtual ICommandPtr Send() = 0;
};

class IGoogleAnalyticsFactory
{
public:
    virtual ~IGoogleAnalyticsFactory() = default;
    virtual IGoogleAppInfoPtr AppInfo() = 0;
    // Each builder takes the client that the new hit will report through.
    virtual IGoogleScreenViewPtr ScreeView(const IGoogleAnalyticsPtr &AParent) = 0;
    virtual IGooglePageViewPtr PageView(const IGoogleAnalyticsPtr &AParent) = 0;
    virtual IGoogleFirstVisitPtr FirstVisit(const IGoogleAnalyticsPtr &AParent) = 0;
    virtual IGoogleEventPtr Event(const IGoogleAnalyticsPtr &AParent) = 0;
    virtual IGoogleExceptionPtr Exception(const IGoogleAnalyticsPtr &AParent) = 0;
};
