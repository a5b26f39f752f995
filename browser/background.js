// Лимварь's extension: the toolbar button (and its shortcut) adds the current
// page to the list, the context menu adds a link, the badge says whether the
// page is in the list, and the omnibox keyword "lv" searches the list. The
// list itself is the program's: every request goes to its native host
// (`limvar browser-host`), which the browser starts.
"use strict";

const api = globalThis.browser ?? globalThis.chrome;
const HOST = "limvar.browser_host";
// Firefox shows an omnibox description as plain text; Chromium browsers read
// it as XML.
const descriptionIsMarkup = !globalThis.browser;
const MENU_ADD_LINK = "limvar-add-link";
const MARK = "✓";

function text(key, ...values) {
  return api.i18n.getMessage(key, values);
}

// Pages the list can hold: not the browser's own pages.
function addable(address) {
  return /^(https?|ftp|file):/i.test(address ?? "");
}

// Asks the host; its error answers and a host that cannot be started both
// become an Error with the text to show.
async function ask(request) {
  let answer;
  try {
    answer = await api.runtime.sendNativeMessage(HOST, request);
  } catch (error) {
    throw new Error(text("noHost", String(error?.message ?? error)));
  }
  if (!answer?.ok)
    throw new Error(answer?.message ?? text("noHost", ""));
  return answer;
}

async function show(tabId, badge, title) {
  await api.action.setBadgeText({ tabId, text: badge });
  await api.action.setTitle({ tabId, title });
}

// The badge and the title for the page in the tab.
async function refresh(tab) {
  if (!tab?.id || tab.id < 0)
    return;
  if (!addable(tab.url))
    return show(tab.id, "", text("actionTitleCannot"));
  try {
    const answer = await ask({ request: "has", address: tab.url });
    await show(tab.id, answer.has ? MARK : "",
               answer.has ? text("actionTitleHas", answer.line) : text("actionTitle"));
  } catch (error) {
    await show(tab.id, "!", text("actionTitleError", error.message));
  }
}

// Adds an address and its description; the answer, and the badge of the tab
// it came from when it is that tab's page.
async function addAddress(address, title, tab) {
  let answer;
  try {
    answer = await ask({ request: "add", address, title: title ?? "" });
  } catch (error) {
    if (tab?.id >= 0)
      await show(tab.id, "!", text("actionTitleError", error.message));
    throw error;
  }
  if (tab?.id >= 0 && tab.url === address)
    await show(tab.id, MARK,
               text(answer.added ? "actionTitleAdded" : "actionTitleHas", answer.line));
  return answer;
}

async function addTab(tab) {
  if (!tab)
    return { ok: false };
  if (!addable(tab.url)) {
    await show(tab.id, "", text("actionTitleCannot"));
    return { ok: false };
  }
  return addAddress(tab.url, tab.title, tab);
}

async function addCurrentTab() {
  const [tab] = await api.tabs.query({ active: true, currentWindow: true });
  return addTab(tab);
}

// The text of the link clicked: Firefox gives it; in Chromium browsers it is
// read from the page, which the click lets the extension see once.
async function linkText(info, tab) {
  if (typeof info.linkText === "string")
    return info.linkText;
  try {
    const [result] = await api.scripting.executeScript({
      target: { tabId: tab.id, frameIds: [info.frameId ?? 0] },
      func: (href) => {
        for (const link of document.links)
          if (link.href === href)
            return link.innerText;
        return "";
      },
      args: [info.linkUrl],
    });
    return result?.result ?? "";
  } catch {
    return info.selectionText ?? "";
  }
}

async function addLink(info, tab) {
  if (!addable(info.linkUrl))
    return { ok: false };
  return addAddress(info.linkUrl, (await linkText(info, tab)).trim(), tab);
}

// What ">>" opens for an address of the list, as the browser opens it.
function openable(address) {
  if (/^[a-z][a-z0-9+.-]+:/i.test(address))
    return address;
  if (/^www\./i.test(address))
    return "http://" + address;
  if (/^ftp\./i.test(address))
    return "ftp://" + address;
  if (/^[a-z]:[\\/]/i.test(address))
    return "file:///" + address.replace(/\\/g, "/");
  if (address.startsWith("/"))
    return "file://" + address;
  return "http://" + address;
}

function escapeMarkup(s) {
  return s.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

async function find(words, limit = 9) {
  return (await ask({ request: "find", text: words, limit })).lines;
}

function open(url, disposition) {
  if (disposition === "newForegroundTab")
    return api.tabs.create({ url });
  if (disposition === "newBackgroundTab")
    return api.tabs.create({ url, active: false });
  return api.tabs.update({ url });
}

api.runtime.onInstalled.addListener(() => {
  api.contextMenus.create({ id: MENU_ADD_LINK, title: text("addLink"), contexts: ["link"] });
});

api.contextMenus.onClicked.addListener((info, tab) => {
  if (info.menuItemId === MENU_ADD_LINK)
    addLink(info, tab).catch(() => {});
});

api.action.onClicked.addListener((tab) => {
  addTab(tab).catch(() => {});
});

api.tabs.onActivated.addListener(async ({ tabId }) => {
  refresh(await api.tabs.get(tabId));
});

api.tabs.onUpdated.addListener((tabId, change, tab) => {
  if (change.url || change.status === "complete")
    refresh(tab);
});

api.omnibox.setDefaultSuggestion({ description: text("omniboxDefault") });

api.omnibox.onInputChanged.addListener(async (words, suggest) => {
  if (!words.trim())
    return;
  try {
    const lines = await find(words);
    const seen = new Set();
    suggest(lines.map((line) => ({ content: openable(line.address), description:
        descriptionIsMarkup ? escapeMarkup(line.line) : line.line }))
      .filter((s) => !seen.has(s.content) && seen.add(s.content)));
  } catch (error) {
    api.omnibox.setDefaultSuggestion({ description: descriptionIsMarkup
        ? escapeMarkup(error.message) : error.message });
  }
});

// A suggestion chosen gives its address; words typed and entered open the
// first line found for them.
api.omnibox.onInputEntered.addListener(async (input, disposition) => {
  let url = input;
  if (!/^[a-z][a-z0-9+.-]+:/i.test(input)) {
    const [first] = await find(input, 1).catch(() => []);
    if (!first)
      return;
    url = openable(first.address);
  }
  await open(url, disposition);
});

// For the tests, which run these as a click would.
globalThis.limvar = { ask, addTab, addCurrentTab, addLink, refresh, find, openable };
