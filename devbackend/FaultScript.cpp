/*
 * Reads a JSON fault script into per-endpoint queues and standing faults and hands them to a
 * Faults. load parses the file, fromJSON checks the object keyed by endpoint name, and readQueue
 * and readFault check each list and each fault. The first error stops reading and returns a
 * message that names its place, such as "home.queue[2]: ...". applyTo then pushes each queued
 * fault in order and sets each scripted endpoint's standing fault.
 */
#include "devbackend/FaultScript.h"

#include "devbackend/Faults.h"

#include <fstream>

namespace devbackend {

namespace {
using platform::unexpected;
using Result = platform::Expected<Fault, std::string>;

// Joins the names in enumerator order with ", " for the unknown-endpoint message.
std::string endpointList()
{
    std::string names;
    for (auto endpoint : allEndpoints)
        names += (names.empty() ? "" : ", ") + std::string(endpointName(endpoint));
    return names;
}

Result readFault(const nlohmann::json& value, const std::string& where)
{
    if (!value.is_object())
        return unexpected(where + ": a fault is an object");
    Fault fault;
    for (const auto& [key, member] : value.items()) {
        if (key == "status") {
            // The range is checked as long long before narrowing to int, so a huge number is
            // rejected instead of wrapping into range.
            if (!member.is_number_integer() || member.get<long long>() < 100 || member.get<long long>() > 599)
                return unexpected(where + ": \"status\" must be an HTTP status (100 to 599)");
            fault.replacementStatus = member.get<int>();
        } else if (key == "body") {
            // A non-string body is written out as JSON, so {"body": {"a": 1}} answers the text
            // {"a":1}.
            fault.replacementBody = member.is_string() ? member.get<std::string>() : member.dump();
        } else if (key == "contentType") {
            if (!member.is_string())
                return unexpected(where + ": \"contentType\" must be a text");
            fault.contentType = member.get<std::string>();
        } else if (key == "html") {
            if (!member.is_boolean())
                return unexpected(where + ": \"html\" must be true or false");
            // "html": false changes nothing. nlohmann::json visits object keys in sorted order, so
            // "html" comes after "body" and "contentType", and "html": true replaces both of them.
            if (member.get<bool>()) {
                auto page = Fault::htmlPage();
                fault.replacementBody = page.replacementBody;
                fault.contentType = page.contentType;
            }
        } else if (key == "dropMidBody") {
            // true drops after half the body, and a byte count drops after that many bytes. false
            // clears the flag. A negative number fails is_number_unsigned and is rejected.
            if (member.is_boolean()) {
                fault.dropsMidBody = member.get<bool>();
            } else if (member.is_number_unsigned()) {
                fault.dropsMidBody = true;
                fault.bytesBeforeDrop = member.get<std::size_t>();
            } else {
                return unexpected(where + ": \"dropMidBody\" must be true, false or a number of bytes");
            }
        } else if (key == "delayMs") {
            // Only non-negative integers pass, so -1 or 1.5 is an error rather than a wrapped or
            // truncated delay.
            if (!member.is_number_unsigned())
                return unexpected(where + ": \"delayMs\" must be a number of milliseconds");
            fault.delayBefore = std::chrono::milliseconds(member.get<long long>());
        } else {
            return unexpected(where + ": unknown member \"" + key
                + "\" (a fault knows status, body, contentType, html, dropMidBody, delayMs)");
        }
    }
    // Completes the pair so that a fault replacing anything replaces the whole answer. A body
    // alone gets status 200, and {"status": 503} alone answers 503 with an empty body.
    if (fault.replacementBody && !fault.replacementStatus)
        fault.replacementStatus = 200;
    if (fault.replacementStatus && !fault.replacementBody)
        fault.replacementBody = "";
    return fault;
}

platform::Expected<std::vector<Fault>, std::string> readQueue(const nlohmann::json& value, const std::string& where)
{
    if (!value.is_array())
        return unexpected(where + ": a list of faults is expected");
    std::vector<Fault> queue;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The element's index goes into the error path, so a bad second fault of home is reported
        // as "home[1]: ...".
        auto fault = readFault(value[i], where + "[" + std::to_string(i) + "]");
        if (!fault)
            return unexpected(fault.error());
        queue.push_back(std::move(fault.value()));
    }
    return queue;
}
} // namespace

platform::Expected<FaultScript, std::string> FaultScript::fromJSON(const nlohmann::json& script)
{
    if (!script.is_object())
        return unexpected(std::string("a fault script is an object keyed by endpoint name"));
    FaultScript result;
    for (const auto& [name, value] : script.items()) {
        auto endpoint = endpointNamed(name);
        if (!endpoint)
            return unexpected("unknown endpoint \"" + name + "\" (known: " + endpointList() + ")");
        EndpointFaults faults;
        if (value.is_array()) {
            auto queue = readQueue(value, name);
            if (!queue)
                return unexpected(queue.error());
            faults.queue = std::move(queue.value());
        } else if (value.is_object()) {
            // An object with neither member is accepted. When applied, it queues nothing and
            // clears that endpoint's standing fault.
            for (const auto& [key, member] : value.items()) {
                if (key == "queue") {
                    auto queue = readQueue(member, name + ".queue");
                    if (!queue)
                        return unexpected(queue.error());
                    faults.queue = std::move(queue.value());
                } else if (key == "always") {
                    auto fault = readFault(member, name + ".always");
                    if (!fault)
                        return unexpected(fault.error());
                    faults.always = std::move(fault.value());
                } else {
                    return unexpected(name + ": unknown member \"" + key + "\" (queue or always)");
                }
            }
        } else {
            return unexpected(name + ": a list of faults or {\"queue\": [...], \"always\": {...}} is expected");
        }
        result.endpoints_[*endpoint] = std::move(faults);
    }
    return result;
}

platform::Expected<FaultScript, std::string> FaultScript::load(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        return unexpected("cannot open " + file.string());
    // Parses without exceptions; malformed input comes back as a discarded value, which becomes
    // the error.
    auto script = nlohmann::json::parse(in, nullptr, false);
    if (script.is_discarded())
        return unexpected(file.string() + " is not valid JSON");
    auto read = fromJSON(script);
    if (!read)
        return unexpected(file.string() + ": " + read.error());
    return read;
}

void FaultScript::applyTo(Faults& faults) const
{
    // Adds to what Faults already holds. Queued faults go after any already waiting. The standing
    // fault is replaced, or cleared if the script gives none. Endpoints absent from the script are
    // untouched.
    for (const auto& [endpoint, scripted] : endpoints_) {
        for (const auto& fault : scripted.queue)
            faults.push(endpoint, fault);
        faults.setAlways(endpoint, scripted.always);
    }
}

} // namespace devbackend
