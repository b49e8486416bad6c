// The linked event host.
#include "game/event/event_host.h"

namespace vesk {

namespace {
IEventHost* g_host = nullptr;
}  // namespace

IEventHost* GetEventHost() {
    return g_host;
}

EventHostLink::EventHostLink(IEventHost& host) : m_previous(g_host) {
    g_host = &host;
}

EventHostLink::~EventHostLink() {
    g_host = m_previous;
}

}  // namespace vesk
