// The Task Scheduler's trigger and action interfaces that the SDK headers of
// this tool chain lack: their base's methods, then their own in the documented
// order. They have external linkage on purpose: declared in an unnamed
// namespace, the compiler may conclude that no object can implement them and
// turn every call into a call of __cxa_pure_virtual.
#pragma once

#include "platform/win32/windows_api.h"

#include <taskschd.h>

namespace kvx::win32::task_interfaces {

// COM calls methods by their slot in the vtable, so each struct declares its own methods in
// exactly the interface's order, after the slots inherited from ITrigger. Moving or dropping a
// line would shift every later slot and call the wrong method. Here get_DaysOfWeek is the first
// slot after ITrigger's.
struct WeeklyTrigger : public ITrigger {
  virtual HRESULT STDMETHODCALLTYPE get_DaysOfWeek(short*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DaysOfWeek(short) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WeeksInterval(short*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_WeeksInterval(short) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RandomDelay(BSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_RandomDelay(BSTR) = 0;
};
// Eight slots after ITrigger's, as four get/put pairs in this order.
struct MonthlyTrigger : public ITrigger {
  virtual HRESULT STDMETHODCALLTYPE get_DaysOfMonth(long*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DaysOfMonth(long) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MonthsOfYear(short*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_MonthsOfYear(short) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RunOnLastDayOfMonth(VARIANT_BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_RunOnLastDayOfMonth(VARIANT_BOOL) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RandomDelay(BSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_RandomDelay(BSTR) = 0;
};
// Ten slots after ITrigger's; DaysOfWeek leads the list, as it does in WeeklyTrigger.
struct MonthlyDowTrigger : public ITrigger {
  virtual HRESULT STDMETHODCALLTYPE get_DaysOfWeek(short*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DaysOfWeek(short) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WeeksOfMonth(short*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_WeeksOfMonth(short) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MonthsOfYear(short*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_MonthsOfYear(short) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RunOnLastWeekOfMonth(VARIANT_BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_RunOnLastWeekOfMonth(VARIANT_BOOL) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RandomDelay(BSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_RandomDelay(BSTR) = 0;
};
// Adds only the Delay pair after ITrigger's slots. It is the common start of the layouts derived
// below.
struct DelayTrigger : public ITrigger {  // boot; the start of logon and session
  virtual HRESULT STDMETHODCALLTYPE get_Delay(BSTR* delay) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Delay(BSTR delay) = 0;
};
// Derives from DelayTrigger so that the UserId pair follows the Delay pair in the vtable, giving
// Delay, then UserId.
struct UserTrigger : public DelayTrigger {  // logon; the start of session
  virtual HRESULT STDMETHODCALLTYPE get_UserId(BSTR* user) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_UserId(BSTR user) = 0;
};
// Adds the StateChange pair after Delay and UserId; its value travels as a plain int.
struct SessionTrigger : public UserTrigger {
  virtual HRESULT STDMETHODCALLTYPE get_StateChange(int*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_StateChange(int) = 0;
};
// Derives from IAction; its eighteen slots are nine get/put pairs in this fixed order.
// HeaderFields is held as a bare IUnknown and Attachments as a SAFEARRAY.
struct EmailAction : public IAction {
  virtual HRESULT STDMETHODCALLTYPE get_Server(BSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Server(BSTR) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Subject(BSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Subject(BSTR) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_To(BSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_To(BSTR) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cc(BSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Cc(BSTR) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Bcc(BSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Bcc(BSTR) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ReplyTo(BSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ReplyTo(BSTR) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_From(BSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_From(BSTR) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HeaderFields(IUnknown**) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_HeaderFields(IUnknown*) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Body(BSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Body(BSTR) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Attachments(SAFEARRAY**) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Attachments(SAFEARRAY*) = 0;
};
// Two get/put pairs after IAction's slots, Title before MessageBody.
struct ShowMessageAction : public IAction {
  virtual HRESULT STDMETHODCALLTYPE get_Title(BSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Title(BSTR) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MessageBody(BSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_MessageBody(BSTR) = 0;
};

}  // namespace kvx::win32::task_interfaces
