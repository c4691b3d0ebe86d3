/* nam_sim: a stand-in of the network-camera library (libbrisomatnam.so)
 * for the application's tests. Its exports, under the prefix "Namsim":
 *
 *   const char* DllPrefix(void)                          "Namsim"
 *   int   Namsim_Enum(unsigned char* table, unsigned capacity)
 *         fills at most `capacity` records of 1672 bytes (id text at byte 0,
 *         name at byte 128, capability word at byte 644) and returns how
 *         many it filled, or the count a test asked it to answer
 *   void  Namsim_EventCallback(cb, ctx)   the one event callback; null stops
 *         it and returns once no call of the old one runs
 *   void* Namsim_Open(const unsigned char* record)   a handle, or null when
 *         the record's id is not listed or opens are refused
 *   void  Namsim_Close(void* handle)
 *
 * and the tests' own exports (NamsimTest_*), declared below. Thread-safe. */
#ifndef NAM_SIM_H
#define NAM_SIM_H

#ifdef __cplusplus
extern "C" {
#endif

/* Empties the list, forgets the answer and refusal set by a test. */
void NamsimTest_Reset(void);
/* Adds a camera to the list (texts copied whole into their fields, not
 * terminated when they fill them). */
void NamsimTest_Add(const char* id, const char* name, unsigned caps);
/* Removes the camera of `id`. */
void NamsimTest_Remove(const char* id);
/* The count Namsim_Enum answers from now on in place of the true one (the
 * records it fills stay the listed ones); `use` 0 goes back to the truth. */
void NamsimTest_AnswerCount(int use, int count);
/* Whether opens fail. */
void NamsimTest_RefuseOpen(int refuse);
/* Calls the registered callback with (event, value) on a thread of the
 * library and waits until that call has returned. */
void NamsimTest_Fire(unsigned event, unsigned value);
/* Cameras open now. */
int NamsimTest_OpenCount(void);

#ifdef __cplusplus
}
#endif

#endif
