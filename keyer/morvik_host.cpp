#include "keyer/morvik_host.h"

#include "keyer/keyer_instance.h"

namespace
{
struct HostedLibrary
{
    std::shared_ptr<HidPort> port;
    StdKeyerPlatform platform;
    std::unique_ptr<KeyerLibrary> library;
};

std::unique_ptr<HostedLibrary>& Hosted()
{
    static std::unique_ptr<HostedLibrary> hosted;
    return hosted;
}
} // namespace

KeyerLibrary* TheKeyerLibrary()
{
    HostedLibrary* pHosted = Hosted().get();
    return pHosted ? pHosted->library.get() : nullptr;
}

void MorvikInstallHost(const MorvikHost& host)
{
    MorvikRemoveHost();
    std::unique_ptr<HostedLibrary> hosted(new HostedLibrary);
    hosted->port = host.port;
    hosted->platform.m_notify = host.notify;
    hosted->platform.m_post = host.post;
    hosted->platform.m_showError = host.showError;
    hosted->platform.m_sleep = host.sleep;
    hosted->platform.m_uKeyerMessage = host.keyerMessage;
    if (hosted->port)
        hosted->library.reset(new KeyerLibrary(*hosted->port, hosted->platform));
    Hosted() = std::move(hosted);
}

void MorvikRemoveHost()
{
    std::unique_ptr<HostedLibrary>& hosted = Hosted();
    if (hosted && hosted->library)
        hosted->library->CloseAll();
    hosted.reset();
}
