/*
 * Stands in for an AAX host in tests: fake host-side objects answer the plug-in's interface
 * queries, keep what it describes to them, and append one line of text per call to a log held by
 * FakeHost. A query goes through FakeObject::query, which asks the type's interfaceFor for a
 * matching interface and then applies any withholding FakeHost has set for that IID, so a test can
 * refuse an interface, grant it with null, or fail while still handing out a pointer. FakeHost
 * makes the fakes, maps IACFUnknown pointers passed back by the plug-in to them through find, and
 * sums each fake's handed-out and released counts to expose leaks and over-releases. FakeRoot is
 * the factory the plug-in calls to create collections, descriptors and property maps.
 * FakeInstanceHost serves one plug-in instance its controller, automation delegate and transport,
 * tracks which threads are inside a call to that instance, and lists callbacks that arrive from
 * any other thread.
 */
#include "FakeAaxHost.h"

#include "AAX_IACFEffectParameters.h"
#include "AAX_IString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace
{
    // Pairs an SDK identifier with readable text so that logged queries show a name instead of raw
    // GUID digits.
    struct NamedIdentifier
    {
        // Refers to the SDK's own constant rather than copying it, so entries follow the SDK's
        // identifier values.
        const acfUID& id;
        const char* name;
    };

    // Searched front to back by identifierName; any identifier not listed here is printed as hex
    // digits instead.
    const NamedIdentifier knownIdentifiers[] {
        { IID_IACFUnknown, "IID_IACFUnknown" },
        { IID_IACFPluginDefinition, "IID_IACFPluginDefinition" },
        { IID_IAAXEffectParametersV1, "IID_IAAXEffectParametersV1" },
        { IID_IAAXEffectParametersV2, "IID_IAAXEffectParametersV2" },
        { IID_IAAXEffectParametersV3, "IID_IAAXEffectParametersV3" },
        { IID_IAAXEffectGUIV1, "IID_IAAXEffectGUIV1" },
        { IID_IACFComponentFactory, "IID_IACFComponentFactory" },
        { AAXCompID_HostServices, "AAXCompID_HostServices" },
        { IID_IAAXHostServicesV1, "IID_IAAXHostServicesV1" },
        { IID_IAAXHostServicesV2, "IID_IAAXHostServicesV2" },
        { AAXCompID_AAXCollection, "AAXCompID_AAXCollection" },
        { IID_IAAXCollectionV1, "IID_IAAXCollectionV1" },
        { AAXCompID_AAXEffectDescriptor, "AAXCompID_AAXEffectDescriptor" },
        { IID_IAAXEffectDescriptorV1, "IID_IAAXEffectDescriptorV1" },
        { IID_IAAXEffectDescriptorV2, "IID_IAAXEffectDescriptorV2" },
        { AAXCompID_AAXComponentDescriptor, "AAXCompID_AAXComponentDescriptor" },
        { IID_IAAXComponentDescriptorV1, "IID_IAAXComponentDescriptorV1" },
        { IID_IAAXComponentDescriptorV2, "IID_IAAXComponentDescriptorV2" },
        { AAXCompID_AAXPropertyMap, "AAXCompID_AAXPropertyMap" },
        { IID_IAAXPropertyMapV1, "IID_IAAXPropertyMapV1" },
        { IID_IAAXPropertyMapV2, "IID_IAAXPropertyMapV2" },
        { IID_IAAXControllerV1, "IID_IAAXControllerV1" },
        { IID_IAAXControllerV2, "IID_IAAXControllerV2" },
        { IID_IAAXControllerV3, "IID_IAAXControllerV3" },
        { IID_IAAXAutomationDelegateV1, "IID_IAAXAutomationDelegateV1" },
        { IID_IAAXTransportV1, "IID_IAAXTransportV1" },
        { IID_IAAXTransportV2, "IID_IAAXTransportV2" },
        { IID_IAAXViewContainerV1, "IID_IAAXViewContainerV1" },
        { IID_IAAXViewContainerV2, "IID_IAAXViewContainerV2" },
    };

    // Works for any range whose elements compare with operator== against an acfUID, such as this
    // table, an initializer_list or a vector of class IDs.
    template <class Identifiers>
    bool contains (const Identifiers& ids, const acfUID& id)
    {
        // Linear search. An empty range always yields false.
        return std::find (std::begin (ids), std::end (ids), id) != std::end (ids);
    }

    // Wraps contains so that callers can write the accepted IIDs inline as a braced list.
    bool isOneOf (const acfIID& iid, std::initializer_list<acfIID> ids)
    {
        return contains (ids, iid);
    }

    /** The fake's interface when iid is one of ids. */
    void* answerIf (const acfIID& iid, std::initializer_list<acfIID> ids, void* face)
    {
        // A null result is what makes answerQuery treat the IID as refused, whatever withholding
        // the host holds for it.
        return isOneOf (iid, ids) ? face : nullptr;
    }
}

// Gives the name from knownIdentifiers when there is one, otherwise the GUID written out in its
// usual grouped hex form.
std::string identifierName (const acfUID& id)
{
    for (const auto& known : knownIdentifiers)
        if (known.id == id)
            return known.name;

    // The hex form takes 8+4+4+4+12 digits plus four dashes, 36 characters, so with the terminator
    // it needs 37 bytes and 40 is enough.
    char text[40];
    std::snprintf (text, sizeof (text), "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                   id.Data1, id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3],
                   id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}

// Lets a null C string be logged without building a std::string from a null pointer.
std::string describeText (const char* text)
{
    return text != nullptr ? text : "null";
}

// Yields "null", the name of a fake that the host knows, or "foreign" for any pointer that is not
// one of the host's fakes.
std::string describeUnknown (const FakeHost& host, const IACFUnknown* unknown)
{
    if (unknown == nullptr)
        return "null";

    if (const auto* fake = host.find (unknown))
        return fake->name();

    return "foreign";
}

// The log shows only whether a pointer was given and never its address, so the same calls give the
// same text from run to run.
std::string describePointer (const void* pointer)
{
    return pointer != nullptr ? "ptr" : "null";
}

// Finds the fewest significant digits, from 1 to 17, that read back as exactly the same double,
// giving short and exact log text.
std::string describeNumber (double value)
{
    // A %g value with up to 17 digits plus sign, point and exponent fits well inside 32 bytes.
    char text[32];

    // Example: 0.5 is printed as "0.5" on the first pass, while 1.0/3 needs 16 digits before
    // strtod returns the same value.
    for (int digits = 1; digits <= 17; ++digits)
    {
        std::snprintf (text, sizeof (text), "%.*g", digits, value);

        // NaN never compares equal to itself, so it runs all 17 passes and keeps the last text.
        if (std::strtod (text, nullptr) == value)
            break;
    }

    return text;
}

//==============================================================================
FakeObject::FakeObject (FakeHost& owner, std::string name)
    : host (owner), objectName (std::move (name))
{
}

// Each fake's interfaceFor chooses which interface, if any, to offer, and answerQuery then decides
// how it is handed out.
ACFRESULT FakeObject::query (const acfIID& iid, void** out)
{
    return answerQuery (iid, interfaceFor (iid), out);
}

// Writes the interface to out, if any, according to how the host withholds this IID, and logs the
// query with a note on the result.
ACFRESULT FakeObject::answerQuery (const acfIID& iid, void* face, void** out)
{
    *out = nullptr;
    // When this object offers no interface for the IID, the result is always a refusal and the
    // host's withholding is not asked.
    const auto how = face != nullptr ? host.withholdingOf (iid) : Withholding::refusal;
    // The note is picked by the Withholding value's number, so this array must list texts in the
    // same order as that enum's values.
    static const char* const notes[] { ")", ") refused", ") refused with a pointer", ") granted with null" };
    host.record (objectName + ".QueryInterface(" + identifierName (iid) + notes[static_cast<int> (how)]);

    switch (how)
    {
        // Only a normal grant counts a reference; the caller is then expected to release it once.
        case Withholding::none:             *out = face; addRef(); return ACF_OK;
        // The pointer is handed out without addRef, so it is not included in this object's
        // outstanding count.
        case Withholding::errorWithPointer: *out = face; return ACF_E_NOINTERFACE;
        // out was already nulled above, so this reports success while giving nothing.
        case Withholding::successWithNull:  return ACF_OK;
        case Withholding::refusal:          break;
    }

    return ACF_E_NOINTERFACE;
}

// Only objects linked to an instance host route their calls through that host's callback; any
// other object gets a default HostCallback.
HostCallback FakeObject::enterUnrecorded (const char* operation) const
{
    // The text passed is "<object name>.<operation>", for example "controller.GetSampleRate".
    return servedInstance != nullptr ? servedInstance->callback (objectName + "." + operation) : HostCallback();
}

// Returns the references still held after counting this one: with 3 handed out and 1 released, a
// further addRef gives 4 - 1 = 3.
uint32_t FakeObject::addRef()
{
    return static_cast<uint32_t> (++handedOut - released.load());
}

// A release beyond the references handed out is counted in overReleased and leaves released
// unchanged, so handedOut - released never drops below zero.
uint32_t FakeObject::release()
{
    if (released.load() >= handedOut.load())
    {
        ++overReleased;
        return 0;
    }

    // Example: with 4 handed out and 2 released, this release makes released 3 and returns 1.
    return static_cast<uint32_t> (handedOut.load() - ++released);
}

//==============================================================================
void* FakePluginDefinition::interfaceFor (const acfIID& iid)
{
    // The plug-in definition offers only the basic unknown interface and the definition interface.
    return answerIf (iid, { IID_IACFUnknown, IID_IACFPluginDefinition }, static_cast<IACFPluginDefinition*> (this));
}

//==============================================================================
AAX_CBoolean FakePropertyMap::GetProperty (AAX_EProperty property, AAX_CPropertyValue* out) const
{
    // A lookup of a property that was never added returns 0 and leaves *out unchanged.
    record ("GetProperty", property);
    const auto found = properties.find (property);

    if (found == properties.end())
        return 0;

    *out = found->second;
    return 1;
}

AAX_Result FakePropertyMap::AddProperty (AAX_EProperty property, AAX_CPropertyValue value)
{
    record ("AddProperty", property, value);
    // A second add of the same property overwrites the value stored before.
    properties[property] = value;
    return answer;
}

AAX_Result FakePropertyMap::RemoveProperty (AAX_EProperty property)
{
    record ("RemoveProperty", property);
    // Erases only the plain value; any ID array stored under the same property stays.
    properties.erase (property);
    return answer;
}

AAX_Result FakePropertyMap::AddPropertyWithIDArray (AAX_EProperty property, const AAX_SPlugInIdentifierTriad* pluginIDs,
                                                    uint32_t count)
{
    record ("AddPropertyWithIDArray", property, count);
    // Copies count triads into storage of its own, replacing an earlier array for this property; a
    // count of 0 stores an empty array.
    idArrays[property].assign (pluginIDs, pluginIDs + count);
    return answer;
}

// The pointer handed out points into the stored vector, so it stays valid only while the array for
// that property is not replaced.
AAX_CBoolean FakePropertyMap::GetPropertyWithIDArray (AAX_EProperty property,
                                                      const AAX_SPlugInIdentifierTriad** outPluginIDs,
                                                      uint32_t* outCount) const
{
    record ("GetPropertyWithIDArray", property);
    const auto found = idArrays.find (property);

    if (found == idArrays.end())
        return 0;

    *outPluginIDs = found->second.data();
    *outCount = static_cast<uint32_t> (found->second.size());
    return 1;
}

void* FakePropertyMap::interfaceFor (const acfIID& iid)
{
    // Both map versions are served by the one V2 object.
    return answerIf (iid, { IID_IACFUnknown, IID_IAAXPropertyMapV1, IID_IAAXPropertyMapV2 },
                     static_cast<AAX_IACFPropertyMap_V2*> (this));
}

//==============================================================================
template <class... Arguments>
AAX_Result FakeComponentDescriptor::describe (const char* operation, const Arguments&... arguments)
{
    // Every call is written to the shared log and also kept in this component's own calls, so a
    // test can look at one component's description on its own.
    record (operation, arguments...);
    calls.push_back (describeCall (host, operation, arguments...));
    return answer;
}

AAX_Result FakeComponentDescriptor::Clear()  { return describe ("Clear"); }
AAX_Result FakeComponentDescriptor::AddReservedField (AAX_CFieldIndex field, uint32_t fieldType)  { return describe ("AddReservedField", field, fieldType); }
AAX_Result FakeComponentDescriptor::AddAudioIn (AAX_CFieldIndex field)  { return describe ("AddAudioIn", field); }
AAX_Result FakeComponentDescriptor::AddAudioOut (AAX_CFieldIndex field)  { return describe ("AddAudioOut", field); }
AAX_Result FakeComponentDescriptor::AddAudioBufferLength (AAX_CFieldIndex field)  { return describe ("AddAudioBufferLength", field); }
AAX_Result FakeComponentDescriptor::AddSampleRate (AAX_CFieldIndex field)  { return describe ("AddSampleRate", field); }
AAX_Result FakeComponentDescriptor::AddClock (AAX_CFieldIndex field)  { return describe ("AddClock", field); }
AAX_Result FakeComponentDescriptor::AddSideChainIn (AAX_CFieldIndex field)  { return describe ("AddSideChainIn", field); }

AAX_Result FakeComponentDescriptor::AddDataInPort (AAX_CFieldIndex field, uint32_t packetSize, AAX_EDataInPortType type)
{
    return describe ("AddDataInPort", field, packetSize, type);
}

AAX_Result FakeComponentDescriptor::AddAuxOutputStem (AAX_CFieldIndex field, int32_t stemFormat, const char* name)
{
    return describe ("AddAuxOutputStem", field, stemFormat, name);
}

AAX_Result FakeComponentDescriptor::AddPrivateData (AAX_CFieldIndex field, int32_t dataSize, uint32_t options)
{
    return describe ("AddPrivateData", field, dataSize, options);
}

AAX_Result FakeComponentDescriptor::AddDmaInstance (AAX_CFieldIndex field, AAX_IDma::EMode mode)
{
    return describe ("AddDmaInstance", field, mode);
}

AAX_Result FakeComponentDescriptor::AddMIDINode (AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                                                 uint32_t channelMask)
{
    return describe ("AddMIDINode", field, type, name, channelMask);
}

AAX_Result FakeComponentDescriptor::AddProcessProc_Native (AAX_CProcessProc proc, IACFUnknown* properties,
                                                           AAX_CInstanceInitProc init, AAX_CBackgroundProc background,
                                                           AAX_CSelector* outProcID)
{
    // The procedure is kept so that a test can later call it.
    processProc = proc;
    // dynamic_cast gives null when the map passed is not one of this host's property maps,
    // including a null or foreign pointer.
    processProcProperties = dynamic_cast<FakePropertyMap*> (host.find (properties));
    // Function pointers are cast to void* so that they are logged like other pointers, as present
    // or null.
    return describe ("AddProcessProc_Native", reinterpret_cast<void*> (proc), properties,
                     reinterpret_cast<void*> (init), reinterpret_cast<void*> (background), outProcID);
}

// Nothing from this call is stored; it is only logged and kept in calls.
AAX_Result FakeComponentDescriptor::AddProcessProc_TI (const char* dllFileName, const char* processProcSymbol,
                                                       IACFUnknown* properties, const char* instanceInitProcSymbol,
                                                       const char* backgroundProcSymbol, AAX_CSelector* outProcID)
{
    return describe ("AddProcessProc_TI", dllFileName, processProcSymbol, properties, instanceInitProcSymbol,
                     backgroundProcSymbol, outProcID);
}

AAX_Result FakeComponentDescriptor::AddMeters (AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t meterCount)
{
    return describe ("AddMeters", field, meterIDs, meterCount);
}

AAX_Result FakeComponentDescriptor::AddTemporaryData (AAX_CFieldIndex field, uint32_t dataElementSize)
{
    return describe ("AddTemporaryData", field, dataElementSize);
}

void* FakeComponentDescriptor::interfaceFor (const acfIID& iid)
{
    return answerIf (iid, { IID_IACFUnknown, IID_IAAXComponentDescriptorV1, IID_IAAXComponentDescriptorV2 },
                     static_cast<AAX_IACFComponentDescriptor_V2*> (this));
}

//==============================================================================
AAX_Result FakeEffectDescriptor::AddComponent (IACFUnknown* componentDescriptor)
{
    record ("AddComponent", componentDescriptor);
    // A descriptor the host does not know still adds an entry, as null, so components holds one
    // entry per call in call order.
    components.push_back (dynamic_cast<FakeComponentDescriptor*> (host.find (componentDescriptor)));
    return answer;
}

AAX_Result FakeEffectDescriptor::AddName (const char* name)
{
    record ("AddName", name);
    // Names accumulate in order; a repeated name is kept again.
    names.emplace_back (name);
    return answer;
}

AAX_Result FakeEffectDescriptor::AddCategory (uint32_t category)
{
    record ("AddCategory", category);
    categories.push_back (category);
    return answer;
}

// Bypass parameters are only logged, not stored.
AAX_Result FakeEffectDescriptor::AddCategoryBypassParameter (uint32_t category, AAX_CParamID id)
{
    record ("AddCategoryBypassParameter", category, id);
    return answer;
}

AAX_Result FakeEffectDescriptor::AddProcPtr (void* procedure, AAX_CProcPtrID procID)
{
    record ("AddProcPtr", procedure, procID);
    // Stored as (procID, pointer) in call order; a repeated ID gives a second entry.
    procedures.emplace_back (procID, procedure);
    return answer;
}

AAX_Result FakeEffectDescriptor::SetProperties (IACFUnknown* propertyMap)
{
    record ("SetProperties", propertyMap);
    // A later call replaces the map; a map that is not one of this host's fakes leaves null.
    properties = dynamic_cast<FakePropertyMap*> (host.find (propertyMap));
    return answer;
}

// Resource info, meter descriptions and control MIDI nodes are only logged, not stored.
AAX_Result FakeEffectDescriptor::AddResourceInfo (AAX_EResourceType type, const char* info)
{
    record ("AddResourceInfo", type, info);
    return answer;
}

AAX_Result FakeEffectDescriptor::AddMeterDescription (AAX_CTypeID meterID, const char* name, IACFUnknown* propertyMap)
{
    record ("AddMeterDescription", meterID, name, propertyMap);
    return answer;
}

AAX_Result FakeEffectDescriptor::AddControlMIDINode (AAX_CTypeID nodeID, AAX_EMIDINodeType type, const char* name,
                                                     uint32_t channelMask)
{
    record ("AddControlMIDINode", nodeID, type, name, channelMask);
    return answer;
}

void* FakeEffectDescriptor::interfaceFor (const acfIID& iid)
{
    return answerIf (iid, { IID_IACFUnknown, IID_IAAXEffectDescriptorV1, IID_IAAXEffectDescriptorV2 },
                     static_cast<AAX_IACFEffectDescriptor_V2*> (this));
}

//==============================================================================
FakeCollection::FakeCollection (FakeHost& owner, std::string name)
    : Fake (owner, std::move (name)),
      definition (owner.make<FakePluginDefinition> ("definition"))
{
}

// The reserved slots are logged and always answer unimplemented.
AAX_Result FakeCollection::ReservedSlot3()  { record ("ReservedSlot3"); return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result FakeCollection::ReservedSlot4()  { record ("ReservedSlot4"); return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result FakeCollection::ReservedSlot5()  { record ("ReservedSlot5"); return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result FakeCollection::ReservedSlot6()  { record ("ReservedSlot6"); return AAX_ERROR_UNIMPLEMENTED; }

AAX_Result FakeCollection::AddEffect (const char* effectID, IACFUnknown* effectDescriptor)
{
    record ("AddEffect", effectID, effectDescriptor);
    // Each effect keeps its ID with the matching fake descriptor, or null when the descriptor
    // passed is not one of this host's.
    effects.emplace_back (effectID, dynamic_cast<FakeEffectDescriptor*> (host.find (effectDescriptor)));
    return answer;
}

AAX_Result FakeCollection::SetManufacturerName (const char* name)
{
    record ("SetManufacturerName", name);
    manufacturerName = name;
    return answer;
}

AAX_Result FakeCollection::AddPackageName (const char* name)
{
    record ("AddPackageName", name);
    // Package names accumulate in order.
    packageNames.emplace_back (name);
    return answer;
}

AAX_Result FakeCollection::SetPackageVersion (uint32_t version)
{
    record ("SetPackageVersion", version);
    packageVersion = version;
    return answer;
}

AAX_Result FakeCollection::SetProperties (IACFUnknown* propertyMap)
{
    record ("SetProperties", propertyMap);
    properties = dynamic_cast<FakePropertyMap*> (host.find (propertyMap));
    return answer;
}

void* FakeCollection::interfaceFor (const acfIID& iid)
{
    // The plug-in definition is not in this list; query hands it out from a separate object.
    return answerIf (iid, { IID_IACFUnknown, IID_IAAXCollectionV1 }, static_cast<AAX_IACFCollection*> (this));
}

// A query for the plug-in definition is logged here first and then again by the definition object,
// which does its own reference counting.
ACFRESULT FakeCollection::query (const acfIID& iid, void** out)
{
    // The plug-in definition is an object of its own that the collection hands out.
    if (iid == IID_IACFPluginDefinition && ! host.refuses (iid))
    {
        // If the host refuses this IID the branch is skipped, and the base query logs and returns
        // the refusal, since interfaceFor here does not offer it.
        record ("QueryInterface", identifierName (iid).c_str());
        return definition.query (iid, out);
    }

    return FakeObject::query (iid, out);
}

//==============================================================================
AAX_Result FakeHostServices::Assert (const char* file, int32_t line, const char* note)
{
    record ("Assert", file, line, note);
    return answer;
}

AAX_Result FakeHostServices::Trace (int32_t priority, const char* message)
{
    record ("Trace", priority, message);
    // Traces are kept in order as (priority, message) so a test can check what the plug-in
    // reported.
    traces.emplace_back (priority, message);
    return answer;
}

AAX_Result FakeHostServices::StackTrace (int32_t traceLevel, int32_t stackTraceLevel, const char* message)
{
    record ("StackTrace", traceLevel, stackTraceLevel, message);
    return answer;
}

void* FakeHostServices::interfaceFor (const acfIID& iid)
{
    return answerIf (iid, { IID_IACFUnknown, IID_IAAXHostServicesV1, IID_IAAXHostServicesV2 },
                     static_cast<AAX_IACFHostServices_V2*> (this));
}

//==============================================================================
ACFRESULT FakeRoot::CreateInstance (const acfCLSID& clsid, IACFUnknown* outer, const acfIID& iid, void** out)
{
    *out = nullptr;
    // Every request is logged before any refusal, so refused creations also show up in the log.
    record ("CreateInstance", identifierName (clsid).c_str(), outer, identifierName (iid).c_str());

    // Checked before anything is made, so a refused class leaves no new object behind.
    if (host.refusesClass (clsid))
        return ACF_E_NOINTERFACE;

    // Each recognised class yields a new fake, except host services, which is the one shared
    // object from hostServices.
    FakeObject* created = nullptr;

    if (clsid == AAXCompID_AAXCollection)
        created = &host.make<FakeCollection> ("collection");
    else if (clsid == AAXCompID_AAXEffectDescriptor)
        created = &host.make<FakeEffectDescriptor> ("effect");
    else if (clsid == AAXCompID_AAXComponentDescriptor)
        created = &host.make<FakeComponentDescriptor> ("component");
    else if (clsid == AAXCompID_AAXPropertyMap)
        created = &host.make<FakePropertyMap> ("map");
    else if (clsid == AAXCompID_HostServices)
        created = &host.hostServices();

    // An unknown class gives no interface. If the query on a new object fails, the object still
    // stays with the host, with no references outstanding.
    return created != nullptr ? created->query (iid, out) : ACF_E_NOINTERFACE;
}

void* FakeRoot::interfaceFor (const acfIID& iid)
{
    return answerIf (iid, { IID_IACFUnknown, IID_IACFComponentFactory }, static_cast<IACFComponentFactory*> (this));
}

//==============================================================================
AAX_Result FakeController::GetEffectID (AAX_IString* outEffectID) const
{
    // The value from enter is held in a local for the whole method, so whatever it holds lasts
    // until the method returns.
    const auto call = enter ("GetEffectID", outEffectID);
    // The effect ID reported is fixed and does not depend on what the plug-in described.
    outEffectID->Set ("com.velora.ModulixQR7150");
    return answer;
}

AAX_Result FakeController::GetSampleRate (float* outSampleRate) const
{
    const auto call = enter ("GetSampleRate", outSampleRate);
    *outSampleRate = sampleRate;
    return answer;
}

AAX_Result FakeController::GetInputStemFormat (AAX_EStemFormat* outFormat) const
{
    const auto call = enter ("GetInputStemFormat", outFormat);
    *outFormat = inputStem;
    return answer;
}

AAX_Result FakeController::GetOutputStemFormat (AAX_EStemFormat* outFormat) const
{
    const auto call = enter ("GetOutputStemFormat", outFormat);
    *outFormat = outputStem;
    return answer;
}

// Latency, cycle count and timeline location are always reported as 0.
AAX_Result FakeController::GetSignalLatency (int32_t* outSamples) const
{
    const auto call = enter ("GetSignalLatency", outSamples);
    *outSamples = 0;
    return answer;
}

AAX_Result FakeController::GetCycleCount (AAX_EProperty which, int32_t* outCycles) const
{
    const auto call = enter ("GetCycleCount", which, outCycles);
    *outCycles = 0;
    return answer;
}

AAX_Result FakeController::GetTODLocation (int64_t* outLocation) const
{
    const auto call = enter ("GetTODLocation", outLocation);
    *outLocation = 0;
    return answer;
}

// Setting latency or cycle counts is only logged; later reads still report 0.
AAX_Result FakeController::SetSignalLatency (int32_t samples)
{
    const auto call = enter ("SetSignalLatency", samples);
    return answer;
}

AAX_Result FakeController::SetCycleCount (AAX_EProperty* which, int32_t* cycles, int32_t count)
{
    const auto call = enter ("SetCycleCount", which, cycles, count);
    return answer;
}

AAX_Result FakeController::PostPacket (int32_t fieldIndex, const void* payload, uint32_t size)
{
    const auto call = enter ("PostPacket", fieldIndex, payload, size);
    // The payload is copied into a vector of its own, so a packet is still there after the
    // caller's buffer is gone; a size of 0 stores an empty packet.
    const auto* bytes = static_cast<const uint8_t*> (payload);
    packets.push_back ({ fieldIndex, std::vector<uint8_t> (bytes, bytes + size) });
    return answer;
}

// The meter getters log the call but write nothing to their outputs; only the meter count is set,
// to 0.
AAX_Result FakeController::GetCurrentMeterValue (uint32_t meterID, float* outValue) const
{
    const auto call = enter ("GetCurrentMeterValue", meterID, outValue);
    return answer;
}

AAX_Result FakeController::GetMeterPeakValue (uint32_t meterID, float* outValue) const
{
    const auto call = enter ("GetMeterPeakValue", meterID, outValue);
    return answer;
}

AAX_Result FakeController::ClearMeterPeakValue (uint32_t meterID) const
{
    const auto call = enter ("ClearMeterPeakValue", meterID);
    return answer;
}

AAX_Result FakeController::GetMeterClipped (uint32_t meterID, AAX_CBoolean* outClipped) const
{
    const auto call = enter ("GetMeterClipped", meterID, outClipped);
    return answer;
}

AAX_Result FakeController::ClearMeterClipped (uint32_t meterID) const
{
    const auto call = enter ("ClearMeterClipped", meterID);
    return answer;
}

AAX_Result FakeController::GetMeterCount (uint32_t* outCount) const
{
    const auto call = enter ("GetMeterCount", outCount);
    *outCount = 0;
    return answer;
}

// Nothing is written to the port or packet outputs.
AAX_Result FakeController::GetNextMIDIPacket (int32_t* outPort, AAX_CMidiPacket* outPacket)
{
    const auto call = enter ("GetNextMIDIPacket", outPort, outPacket);
    return answer;
}

AAX_Result FakeController::SendNotification (AAX_CTypeID type, const void* data, uint32_t size)
{
    const auto call = enter ("SendNotification", type, data, size);
    return answer;
}

AAX_Result FakeController::GetHybridSignalLatency (int32_t* outSamples) const
{
    const auto call = enter ("GetHybridSignalLatency", outSamples);
    *outSamples = 0;
    return answer;
}

AAX_Result FakeController::GetCurrentAutomationTimestamp (int64_t* outTimestamp) const
{
    // The timestamp reported is a fixed value.
    const auto call = enter ("GetCurrentAutomationTimestamp", outTimestamp);
    *outTimestamp = 1234;
    return answer;
}

AAX_Result FakeController::GetHostName (AAX_IString* outName) const
{
    const auto call = enter ("GetHostName", outName);
    // The host name comes from this fake's field, so a test can set the name the plug-in sees.
    outName->Set (hostName.c_str());
    return answer;
}

AAX_Result FakeController::GetPlugInTargetPlatform (AAX_CTargetPlatform* outPlatform) const
{
    const auto call = enter ("GetPlugInTargetPlatform", outPlatform);
    *outPlatform = 0;
    return answer;
}

AAX_Result FakeController::GetIsAudioSuite (AAX_CBoolean* outIsAudioSuite) const
{
    // Always reports that this is not an AudioSuite instance.
    const auto call = enter ("GetIsAudioSuite", outIsAudioSuite);
    *outIsAudioSuite = 0;
    return answer;
}

void* FakeController::interfaceFor (const acfIID& iid)
{
    // All three controller versions are served by the one V3 object.
    return answerIf (iid, { IID_IACFUnknown, IID_IAAXControllerV1, IID_IAAXControllerV2, IID_IAAXControllerV3 },
                     static_cast<AAX_IACFController_V3*> (this));
}

//==============================================================================
AAX_Result FakeAutomationDelegate::RegisterParameter (AAX_CParamID id)
{
    const auto call = enter ("RegisterParameter", id);
    // registered is a set, so registering an ID twice keeps one entry, and unregistering an
    // unknown ID does nothing.
    registered.insert (id);
    return answer;
}

AAX_Result FakeAutomationDelegate::UnregisterParameter (AAX_CParamID id)
{
    const auto call = enter ("UnregisterParameter", id);
    registered.erase (id);
    return answer;
}

// Requests are queued rather than applied, and pump applies them later. The lock is taken because
// posting may run on another thread than pump.
AAX_Result FakeAutomationDelegate::PostSetValueRequest (AAX_CParamID id, double normalized) const
{
    const auto call = enter ("PostSetValueRequest", id, normalized);
    const std::lock_guard<std::mutex> guard (queueLock);
    queuedRequests.emplace_back (id, normalized);
    return answer;
}

// Returns how many requests were answered.
int FakeAutomationDelegate::pump (const std::function<void (const std::string&, double)>& answerRequest)
{
    std::vector<std::pair<std::string, double>> requests;

    {
        const std::lock_guard<std::mutex> guard (queueLock);
        // The queue is swapped out under the lock and answered after it is released, so
        // answerRequest may post new requests without blocking; those wait for the next pump.
        requests.swap (queuedRequests);
    }

    for (const auto& [id, normalized] : requests)
        answerRequest (id, normalized);

    return static_cast<int> (requests.size());
}

size_t FakeAutomationDelegate::pendingRequests() const
{
    // Counts only requests posted since the last pump.
    const std::lock_guard<std::mutex> guard (queueLock);
    return queuedRequests.size();
}

// Current values, touch and release are only logged; the touch state read back is always 0.
AAX_Result FakeAutomationDelegate::PostCurrentValue (AAX_CParamID id, double normalized) const
{
    const auto call = enter ("PostCurrentValue", id, normalized);
    return answer;
}

AAX_Result FakeAutomationDelegate::PostTouchRequest (AAX_CParamID id)
{
    const auto call = enter ("PostTouchRequest", id);
    return answer;
}

AAX_Result FakeAutomationDelegate::PostReleaseRequest (AAX_CParamID id)
{
    const auto call = enter ("PostReleaseRequest", id);
    return answer;
}

AAX_Result FakeAutomationDelegate::GetTouchState (AAX_CParamID id, AAX_CBoolean* outTouched)
{
    const auto call = enter ("GetTouchState", id, outTouched);
    *outTouched = 0;
    return answer;
}

void* FakeAutomationDelegate::interfaceFor (const acfIID& iid)
{
    return answerIf (iid, { IID_IACFUnknown, IID_IAAXAutomationDelegateV1 },
                     static_cast<AAX_IACFAutomationDelegate*> (this));
}

//==============================================================================
AAX_Result FakeTransport::GetCurrentTempo (double* outTempo) const
{
    // Tempo comes from this fake's field; the meter is always 4/4 and the transport is always
    // stopped at tick 0.
    const auto call = enter ("GetCurrentTempo", outTempo);
    *outTempo = tempo;
    return answer;
}

AAX_Result FakeTransport::GetCurrentMeter (int32_t* outNumerator, int32_t* outDenominator) const
{
    const auto call = enter ("GetCurrentMeter", outNumerator, outDenominator);
    *outNumerator = 4;
    *outDenominator = 4;
    return answer;
}

AAX_Result FakeTransport::IsTransportPlaying (bool* outPlaying) const
{
    const auto call = enter ("IsTransportPlaying", outPlaying);
    *outPlaying = false;
    return answer;
}

AAX_Result FakeTransport::GetCurrentTickPosition (int64_t* outTicks) const
{
    const auto call = enter ("GetCurrentTickPosition", outTicks);
    *outTicks = 0;
    return answer;
}

AAX_Result FakeTransport::GetCurrentLoopPosition (bool* outLooping, int64_t* outLoopStartTick,
                                                  int64_t* outLoopEndTick) const
{
    // The remaining transport getters log the call but write nothing to their outputs.
    const auto call = enter ("GetCurrentLoopPosition", outLooping, outLoopStartTick, outLoopEndTick);
    return answer;
}

AAX_Result FakeTransport::GetCurrentNativeSampleLocation (int64_t* outSample) const
{
    const auto call = enter ("GetCurrentNativeSampleLocation", outSample);
    return answer;
}

AAX_Result FakeTransport::GetCustomTickPosition (int64_t* outTicks, int64_t sampleLocation) const
{
    const auto call = enter ("GetCustomTickPosition", outTicks, sampleLocation);
    return answer;
}

AAX_Result FakeTransport::GetBarBeatPosition (int32_t* outBars, int32_t* outBeats, int64_t* outDisplayTicks,
                                              int64_t sampleLocation) const
{
    const auto call = enter ("GetBarBeatPosition", outBars, outBeats, outDisplayTicks, sampleLocation);
    return answer;
}

AAX_Result FakeTransport::GetTicksPerQuarter (uint32_t* outTicks) const
{
    const auto call = enter ("GetTicksPerQuarter", outTicks);
    return answer;
}

AAX_Result FakeTransport::GetCurrentTicksPerBeat (uint32_t* outTicks) const
{
    const auto call = enter ("GetCurrentTicksPerBeat", outTicks);
    return answer;
}

AAX_Result FakeTransport::GetTimelineSelectionStartPosition (int64_t* outSample) const
{
    const auto call = enter ("GetTimelineSelectionStartPosition", outSample);
    return answer;
}

AAX_Result FakeTransport::GetTimeCodeInfo (AAX_EFrameRate* outRate, int32_t* outOffset) const
{
    const auto call = enter ("GetTimeCodeInfo", outRate, outOffset);
    return answer;
}

AAX_Result FakeTransport::GetFeetFramesInfo (AAX_EFeetFramesRate* outRate, int64_t* outOffset) const
{
    const auto call = enter ("GetFeetFramesInfo", outRate, outOffset);
    return answer;
}

AAX_Result FakeTransport::IsMetronomeEnabled (int32_t* outEnabled) const
{
    const auto call = enter ("IsMetronomeEnabled", outEnabled);
    return answer;
}

void* FakeTransport::interfaceFor (const acfIID& iid)
{
    return answerIf (iid, { IID_IACFUnknown, IID_IAAXTransportV1, IID_IAAXTransportV2 },
                     static_cast<AAX_IACFTransport_V2*> (this));
}

//==============================================================================
int32_t FakeViewContainer::GetType()
{
    // Type and pointer come from this fake's fields, so a test sets what native view the plug-in
    // receives.
    const auto call = enter ("GetType");
    return type;
}

void* FakeViewContainer::GetPtr()
{
    const auto call = enter ("GetPtr");
    return nativeView;
}

AAX_Result FakeViewContainer::GetModifiers (uint32_t* outModifiers)
{
    const auto call = enter ("GetModifiers", outModifiers);
    *outModifiers = 0;
    return answer;
}

AAX_Result FakeViewContainer::SetViewSize (AAX_Point& size)
{
    // Width and height are logged as numbers, and the size is kept for the test to read.
    const auto call = enter ("SetViewSize", size.horz, size.vert);
    viewSize = size;
    return answer;
}

// Mouse events on parameters are only logged.
AAX_Result FakeViewContainer::HandleParameterMouseDown (AAX_CParamID id, uint32_t modifiers)
{
    const auto call = enter ("HandleParameterMouseDown", id, modifiers);
    return answer;
}

AAX_Result FakeViewContainer::HandleParameterMouseDrag (AAX_CParamID id, uint32_t modifiers)
{
    const auto call = enter ("HandleParameterMouseDrag", id, modifiers);
    return answer;
}

AAX_Result FakeViewContainer::HandleParameterMouseUp (AAX_CParamID id, uint32_t modifiers)
{
    const auto call = enter ("HandleParameterMouseUp", id, modifiers);
    return answer;
}

AAX_Result FakeViewContainer::HandleMultipleParametersMouseDown (const AAX_CParamID* ids, uint32_t count,
                                                                 uint32_t modifiers)
{
    const auto call = enter ("HandleMultipleParametersMouseDown", ids, count, modifiers);
    return answer;
}

AAX_Result FakeViewContainer::HandleMultipleParametersMouseDrag (const AAX_CParamID* ids, uint32_t count,
                                                                 uint32_t modifiers)
{
    const auto call = enter ("HandleMultipleParametersMouseDrag", ids, count, modifiers);
    return answer;
}

AAX_Result FakeViewContainer::HandleMultipleParametersMouseUp (const AAX_CParamID* ids, uint32_t count,
                                                               uint32_t modifiers)
{
    const auto call = enter ("HandleMultipleParametersMouseUp", ids, count, modifiers);
    return answer;
}

void* FakeViewContainer::interfaceFor (const acfIID& iid)
{
    // Both container versions are served by the one V2 object.
    return answerIf (iid, { IID_IACFUnknown, IID_IAAXViewContainerV1, IID_IAAXViewContainerV2 },
                     static_cast<AAX_IACFViewContainer_V2*> (this));
}

//==============================================================================
FakeInstanceHost::FakeInstanceHost (FakeHost& owner, std::string name)
    : Fake (owner, std::move (name)),
      controller (owner.make<FakeController> ("controller")),
      automation (owner.make<FakeAutomationDelegate> ("automation")),
      transport (owner.make<FakeTransport> ("transport"))
{
    // The instance host and its three helpers are all marked as serving this instance, so calls on
    // any of them go through this instance's callback.
    for (FakeObject* served : { static_cast<FakeObject*> (this), static_cast<FakeObject*> (&controller),
                                static_cast<FakeObject*> (&automation), static_cast<FakeObject*> (&transport) })
        served->servedInstance = this;
}

// Counts how deeply the current thread is inside a call to this instance; nested Inside objects on
// one thread raise its count further.
FakeInstanceHost::Inside::Inside (FakeInstanceHost& instanceHost) : instance (instanceHost)
{
    const std::lock_guard<std::mutex> guard (instance.callsLock);
    ++instance.threadsInside[std::this_thread::get_id()];
}

// Must be destroyed on the thread that made it, because it looks up the current thread's entry and
// expects to find it.
FakeInstanceHost::Inside::~Inside()
{
    const std::lock_guard<std::mutex> guard (instance.callsLock);
    const auto found = instance.threadsInside.find (std::this_thread::get_id());

    // The thread's entry is removed when its count returns to 0, so the map holds only threads
    // that are still inside.
    if (--found->second == 0)
        instance.threadsInside.erase (found);
}

// A callback on a thread that is not inside a call to this instance is kept in outsideCallbacks,
// so a test can see calls made from other threads.
HostCallback FakeInstanceHost::callback (const std::string& text)
{
    // The HostCallback is built from lock only when locksEachCall is set, and before callsLock is
    // taken.
    auto call = locksEachCall ? HostCallback (lock) : HostCallback();
    const std::lock_guard<std::mutex> guard (callsLock);

    if (threadsInside.count (std::this_thread::get_id()) == 0)
        outsideCallbacks.push_back (text);

    return call;
}

std::vector<std::string> FakeInstanceHost::callbacksFromOutside() const
{
    const std::lock_guard<std::mutex> guard (callsLock);
    // Returns a copy, so a test can read it while callbacks keep arriving.
    return outsideCallbacks;
}

// Each helper interface is routed to its own object, which logs and counts its reference; the
// instance host logs the query first.
ACFRESULT FakeInstanceHost::query (const acfIID& iid, void** out)
{
    *out = nullptr;
    FakeObject* answering = nullptr;

    if (isOneOf (iid, { IID_IAAXControllerV1, IID_IAAXControllerV2, IID_IAAXControllerV3 }))
        answering = &controller;
    else if (iid == IID_IAAXAutomationDelegateV1)
        answering = &automation;
    else if (isOneOf (iid, { IID_IAAXTransportV1, IID_IAAXTransportV2 }))
        answering = &transport;

    if (answering != nullptr)
    {
        record ("QueryInterface", identifierName (iid).c_str());
        return answering->query (iid, out);
    }

    // The plug-in's effect parameters are reached through the instance host only after they have
    // been set here.
    if (effectParameters != nullptr
        && isOneOf (iid, { IID_IAAXEffectParametersV1, IID_IAAXEffectParametersV2, IID_IAAXEffectParametersV3 }))
    {
        record ("QueryInterface", identifierName (iid).c_str());

        // The effect parameters object answers for itself, unless the host withholds it.
        switch (host.withholdingOf (iid))
        {
            // With nothing withheld, the plug-in's own QueryInterface answers and counts the
            // reference.
            case Withholding::none:             return effectParameters->QueryInterface (iid, out);
            // The plug-in's pointer is handed out with an error and no reference taken.
            case Withholding::errorWithPointer: *out = effectParameters; return ACF_E_NOINTERFACE;
            case Withholding::successWithNull:  *out = nullptr; return ACF_OK;
            // A refusal falls through to the base query, which logs it as refused, since
            // interfaceFor here offers only the basic unknown interface.
            case Withholding::refusal:          break;
        }
    }

    return FakeObject::query (iid, out);
}

// Applies queued automation requests to the plug-in's parameters inside callIn and returns how
// many there were.
int FakeInstanceHost::pump()
{
    return callIn ([this]
    {
        void* parameters = nullptr;

        // Without effect parameters, or if the query fails, nothing is taken from the queue and
        // the requests stay for a later pump.
        if (effectParameters == nullptr || effectParameters->QueryInterface (IID_IAAXEffectParametersV1, &parameters) != ACF_OK)
            return 0;

        auto* target = static_cast<AAX_IACFEffectParameters*> (parameters);
        const auto answered = automation.pump ([target] (const std::string& id, double normalized)
        {
            // Each request is applied as a normalized value with an unspecified update source.
            target->UpdateParameterNormalizedValue (id.c_str(), normalized, AAX_eUpdateSource_Unspecified);
        });

        // Releases the reference taken by the QueryInterface above.
        target->Release();
        return answered;
    });
}

void* FakeInstanceHost::interfaceFor (const acfIID& iid)
{
    // Only the basic unknown interface is offered directly; all other IIDs are handled in query.
    return answerIf (iid, { IID_IACFUnknown }, static_cast<IACFUnknown*> (this));
}

//==============================================================================
FakeHost::FakeHost()
    : rootObject (make<FakeRoot> ("root"))
{
}

// The fakes are owned by the host and go with it.
FakeHost::~FakeHost() = default;

// Each call makes a new instance host, with its own controller, automation delegate and transport.
FakeInstanceHost& FakeHost::newInstanceHost()
{
    return make<FakeInstanceHost> ("instance");
}

// served may be null; the container's calls then go through no instance's callback.
FakeViewContainer& FakeHost::newViewContainer (FakeInstanceHost* served)
{
    auto& container = make<FakeViewContainer> ("view");
    container.servedInstance = served;
    return container;
}

// Made on first use and shared after that, so every CreateInstance of host services returns the
// same object.
FakeHostServices& FakeHost::hostServices()
{
    // The lock is recursive, so the same thread may lock it again, as refuses does through
    // withholdingOf.
    const std::lock_guard<std::recursive_mutex> guard (lock);

    if (services == nullptr)
        services = &make<FakeHostServices> ("services");

    return *services;
}

void FakeHost::refuse (const acfIID& iid)
{
    withhold (iid, Withholding::refusal);
}

// Entries are only appended; nothing shown here removes one.
void FakeHost::withhold (const acfIID& iid, Withholding how)
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    withheldInterfaces.emplace_back (iid, how);
}

// The last entry for an IID wins: refuse(X) and then withhold(X, successWithNull) gives
// successWithNull. An IID with no entry gives none.
Withholding FakeHost::withholdingOf (const acfIID& iid) const
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    auto how = Withholding::none;

    for (const auto& [withheld, kind] : withheldInterfaces)
        if (withheld == iid)
            how = kind;

    return how;
}

void FakeHost::refuseClass (const acfCLSID& clsid)
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    // Repeating a class is harmless; refusesClass only checks whether it is present.
    refusedClasses.push_back (clsid);
}

bool FakeHost::refuses (const acfIID& iid) const
{
    return withholdingOf (iid) == Withholding::refusal;
}

bool FakeHost::refusesClass (const acfCLSID& clsid) const
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    return contains (refusedClasses, clsid);
}

// Returns a copy of the log, so callers can read it without holding the lock.
std::vector<std::string> FakeHost::calls() const
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    return log;
}

// Filters a copy of the log. An empty prefix matches every call, and a call shorter than the
// prefix never matches.
std::vector<std::string> FakeHost::callsStartingWith (const std::string& prefix) const
{
    std::vector<std::string> found;

    for (auto& call : calls())
        if (call.compare (0, prefix.size(), prefix) == 0)
            found.push_back (call);

    return found;
}

// Only the log is cleared; withholdings, refused classes and reference counts are kept.
void FakeHost::clearCalls()
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    log.clear();
}

void FakeHost::record (std::string call)
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    log.push_back (std::move (call));
}

// Sums references still held over all fakes; a test expects 0 once the plug-in has released
// everything.
int FakeHost::outstandingReferences() const
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    int total = 0;

    for (const auto& object : objects)
        total += object->outstanding();

    return total;
}

int FakeHost::overReleases() const
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    int total = 0;

    for (const auto& object : objects)
        total += object->overReleases();

    return total;
}

// One line per fake whose counts are not balanced; the report is empty when every fake is
// balanced.
std::string FakeHost::outstandingReport() const
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    std::string report;

    for (const auto& object : objects)
        if (object->outstanding() != 0 || object->overReleases() != 0)
            report += object->name() + ": " + std::to_string (object->outstanding()) + " outstanding, "
                    + std::to_string (object->overReleases()) + " over-released\n";

    return report;
}

// Returns null for a null pointer or any pointer that is not one of this host's fakes, which the
// describe and dynamic_cast callers rely on.
FakeObject* FakeHost::find (const IACFUnknown* unknown) const
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    const auto found = byUnknown.find (unknown);
    return found != byUnknown.end() ? found->second : nullptr;
}
