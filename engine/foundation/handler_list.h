// Handler lists: a dispatch table is written once, as a list file (.def) with one line per row
// naming the row's handler and its state. The table's own files expand that list into the
// handlers' declarations, the rows and the names, so building a handler never touches the table,
// its order or the tests of its order. A handler's state is one of:
//   Built     a function its subsystem writes; declared here, so a missing definition fails to link.
//   NotBuilt  the name is a reference to the one shared not-built handler of the table's handler
//             type, which answers that type's zero result (false, 0) and touches nothing. A
//             function of that name does not compile until its line says Built.
//   Shared    the row reuses a handler that another line of the list declares.
#pragma once

namespace varo {

// What the lists need of a handler's function pointer type Fn.
template <typename Fn>
struct HandlerType;

template <typename Result, typename... Args>
struct HandlerType<Result (*)(Args...)> {
    using Function = Result(Args...);
    // The not-built handler: one function per handler type, shared by every table of that type.
    static Result NotBuilt(Args...) { return Result{}; }
};

template <typename Fn>
inline constexpr Fn kNotBuiltHandler = &HandlerType<Fn>::NotBuilt;

}  // namespace varo

// Declares the handler `name` of the function pointer type Fn as its state says.
#define VARO_DECLARE_HANDLER(Fn, name, state) VARO_DECLARE_HANDLER_##state(Fn, name)
#define VARO_DECLARE_HANDLER_Built(Fn, name) ::varo::HandlerType<Fn>::Function name;
#define VARO_DECLARE_HANDLER_NotBuilt(Fn, name) \
    inline constexpr auto& name = ::varo::HandlerType<Fn>::NotBuilt;
#define VARO_DECLARE_HANDLER_Shared(Fn, name)
